/*
 * Reads the script text of each listed screen section from screens.scr, keeping only the sections
 * read successfully. A screen is then named by finding a stored text equal to its own.
 */
#include "PilotScreenNames.h"

#include "gui/ReadScriptFile.h"

PilotScreenNames::PilotScreenNames()
{
    for (const char* name : {"roundover", "celebration", "InterfaceScores", "InterfaceGameBD", "InterfaceGameDF",
                             "InterfaceGameAR", "InterfaceGameG", "InterfaceQuit3", "Opponent", "airrace",
                             "balloondrop", "dogfight", "tunnix", "midballoondrop", "postairrace", "postballoondrop",
                             "postdogfight", "posttunnix", "preairrace", "preballoondrop", "predogfight",
                             "pretunnix", "pause"}) {
        // Each section is read into a fresh 64 KiB buffer and stored up to its first null
        // character.
        std::vector<char> buffer(1 << 16);
        if (ReadScriptSection("screens.scr", name, buffer.data(), static_cast<int>(buffer.size()), true) ==
            ScriptRead)
            m_screens.emplace_back(name, buffer.data());
    }
}

std::string PilotScreenNames::Name(const CString& text) const
{
    for (const auto& screen : m_screens)
        if (screen.second == (const char*)text) return screen.first;
    return "other";
}
