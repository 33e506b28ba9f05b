// libFuzzer target for the high-score name box: the input, cut at each 0
// byte, is a list of names typed key by key into the round-over screen's box
// (bytes 1 to 6 are the editing keys), each stored in a row of a game type's
// table as Enter stores it.  "config.cfg" is then written as the game writes
// it when it closes and read as at the next start.  The screen may run only
// its own commands, the file only the lines the game writes itself (the same
// commands as for the default tables), and every name reads back as stored.
#include "tools/fuzz/FuzzScratch.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YObjectParser.h"
#include "frontend/YLayoutGame.h"
#include "frontend/YLayoutItemHighScoreEntry.h"
#include "gui/YDC.h"
#include "gui/YEditBox.h"
#include "platform/win32.h"

namespace {

const char* const kTypes[4] = {"balloon", "dogfight", "airrace", "tunnix"};

// Each command line run, and how deep inside another it ran.
class WatchingInterpreter : public YCommandInterpreter {
public:
    bool ExecuteCommand(const YString& line, YString* output) override
    {
        m_lines.push_back(std::to_string(m_depth) + " " + Head((const char*)line));
        ++m_depth;
        const bool result = YCommandInterpreter::ExecuteCommand(line, output);
        --m_depth;
        return result;
    }
    // The command word and the key it names.
    static std::string Head(const std::string& line)
    {
        const size_t quote = line.find('"');
        return line.substr(0, quote);
    }
    std::vector<std::string> m_lines;
    int m_depth = 0;
};

// The screen keeps the commands it would run.
class WatchedGame : public YLayoutGame {
public:
    void ExecuteCommand(const char* text) override { m_commands.push_back(text); }
    std::vector<std::string> m_commands;
};

// Text 8 pixels a character.
class FixedDC : public YDC {
public:
    int GetTextExtent(const CString& text, SIZE* out) override
    {
        out->cx = 8 * text.GetLength();
        out->cy = 12;
        return 1;
    }
    void TextOut(int, int, const CString&, int) override {}
    void Rectangle(const RECT*, CBrush*, CPen*) override {}
};

[[noreturn]] void Fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "fuzz_name_entry: %s %s\n", what, detail.c_str());
    std::abort();
}

std::vector<std::string> Names(const uint8_t* data, size_t size)
{
    std::vector<std::string> names(1);
    for (size_t i = 0; i < size && names.size() <= 8; ++i) {
        if (data[i] == 0) names.emplace_back();
        else names.back() += static_cast<char>(data[i]);
    }
    if (names.size() > 8) names.resize(8);
    return names;
}

void Type(YEditBox* box, const std::string& name)
{
    static const int keys[7] = {0, VK_BACK, VK_DELETE, VK_HOME, VK_END, VK_LEFT, VK_RIGHT};
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 1 && u <= 6) box->OnKeyDown(keys[u], 1, 0);
        else box->OnChar(u, 1, 0);
    }
}

std::string Stored(YGameConfig* config, int type, int row)
{
    YHighScore entry;
    config->GetHighScore(type, row, entry);
    return (const char*)entry.m_name;
}

// Writes "config.cfg" and reads it at a new start; the commands it ran.
std::vector<std::string> SaveAndLoad(YGameObjects* engine, WatchingInterpreter* interpreter)
{
    engine->SaveConfig(engine->m_configData, "config.cfg");
    engine->m_gameConfig->DefaultHighScores();
    interpreter->m_lines.clear();
    engine->LoadConfig();
    // The save's count comment rises with every save.
    std::vector<std::string> lines;
    for (const std::string& line : interpreter->m_lines)
        if (line.compare(0, 10, "0 -- Save ") != 0) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnterScratch("name_entry");
    YObjectParser::SetMessageBoxHandler(fuzz::Quiet);
    YGameObjects* engine = YGameObjects::Instance();
    static WatchingInterpreter* interpreter = nullptr;
    static std::vector<std::string> expected;
    if (!interpreter) {
        interpreter = new WatchingInterpreter;
        delete engine->m_interpreter;
        engine->m_interpreter = interpreter;
        engine->m_gameConfig->DefaultHighScores();
        expected = SaveAndLoad(engine, interpreter);
        for (const std::string& line : expected)
            if (line.compare(0, 2, "0 ") != 0) Fail("the default file runs a nested command:", line);
    }
    engine->m_gameConfig->DefaultHighScores();

    const std::vector<std::string> names = Names(data, size);
    FixedDC dc;
    for (size_t i = 0; i < names.size(); ++i) {
        const int type = static_cast<int>(i % 4), row = static_cast<int>(i % 5);
        WatchedGame game;
        YLayoutItemHighScoreEntry item;
        item.m_layout = &game;
        item.m_context = YLayoutGame::kNameBoxId;
        for (const char* arg : {"170", "236", "384", "256", "380", "0"}) item.m_args.Add(arg);
        item.Draw(&dc);
        if (!item.m_pEditBox) Fail("no name box");
        item.m_pEditBox->SetWindowId(YLayoutGame::kNameBoxId);
        Type(item.m_pEditBox, names[i]);
        item.Draw(&dc);
        CString typed;
        item.m_pEditBox->GetName(typed);
        if (typed.GetLength() > YLayoutItemHighScoreEntry::kMaxLength) Fail("name too long:", (const char*)typed);

        engine->m_gameConfig->m_gameType = kTypes[type];
        engine->m_gameState.m_scoreRank = row + 1;
        engine->m_gameState.m_celebration = 0;
        game.OnNotify(401, -2);
        // The name is data: the screen runs only its own next screen.
        if (game.m_commands.size() != 1 || game.m_commands[0] != "layout s screen:game screens.scr:roundover")
            Fail("the screen ran:", game.m_commands.empty() ? std::string("nothing") : game.m_commands.back());
        const std::string stored = Stored(engine->m_gameConfig, type, row);
        const std::string clean = (const char*)YConfigObject::CleanValue((const char*)typed);
        const bool blank = clean.find_first_not_of(' ') == std::string::npos;
        if (stored != (blank ? std::string("ace") : clean)) Fail("stored other than typed:", stored);
    }

    std::string before[4][5];
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < 5; ++r) before[t][r] = Stored(engine->m_gameConfig, t, r);
    // The names change no command of the file, and none of its lines runs another.
    const std::vector<std::string> ran = SaveAndLoad(engine, interpreter);
    for (size_t i = 0; i < std::max(ran.size(), expected.size()); ++i)
        if (i >= ran.size() || i >= expected.size() || ran[i] != expected[i])
            Fail("the file ran another command:", i < ran.size() ? ran[i] : std::string("(fewer)"));
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < 5; ++r)
            if (Stored(engine->m_gameConfig, t, r) != before[t][r])
                Fail("read back other than stored:", Stored(engine->m_gameConfig, t, r) + " / " + before[t][r]);
    return 0;
}
