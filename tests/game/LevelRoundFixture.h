// A round of a game type at a game level on the sample map "Meadow",
// through the real session, rules and world: the level's population script
// is copied from the sample data into the test's own scratch folder.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "game/YBotPlane.h"
#include "world/SessionFixture.h"

#if defined(RCV_DATA_DIR)
class LevelRound : public SessionFixture {
protected:
    void CopyScript(const std::string& name)
    {
        std::ifstream in(std::string(RCV_DATA_DIR "/") + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_scratch.Write(name, text.str());
    }
    // Starts the type at the game level (its script by number) on Meadow.
    void Begin(int type, const char* name, int level)
    {
        CopyScript(std::string(name) + std::to_string(level) + ".rcs");
        m_config.m_map = "Meadow";
        m_config.m_gameLevel = level;
        e->StartGame(type, 0, 0);
    }
    YBotPlane* Bot() const { return dynamic_cast<YBotPlane*>(e->m_opponentPlane); }
    ScratchFolder m_scratch{ScratchFolder::Enter};
};
#endif
