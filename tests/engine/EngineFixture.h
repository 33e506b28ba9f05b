// Swaps fresh settings, verbs and a recording session into the engine object
// for one test, and puts the engine's own back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YDataCollection.h"
#include "foundation/YGraphicsData.h"
#include "input/YInputObjSettings.h"
#include "sound/YSoundData.h"
#include "world/YGameSession.h"

#include "ScratchFolder.h"

// One verb call as it reached the session. Equality compares all three fields, so whole lists of
// calls can be compared with EXPECT_EQ.
struct VerbCall {
    int id;
    int kind;
    std::string text;
    bool operator==(const VerbCall& o) const { return id == o.id && kind == o.kind && text == o.text; }
};

// Lets gtest print a mismatched call in a failure message.
inline std::ostream& operator<<(std::ostream& out, const VerbCall& call)
{
    return out << "{" << call.id << ", " << call.kind << ", \"" << call.text << "\"}";
}

class RecordingSession : public YGameSession {
public:
    int HandleVerb(int id, int kind, const char* text) override
    {
        // A null text is stored as an empty string, because building a std::string from a null
        // pointer is undefined. The call then still goes on to the base session.
        m_calls.push_back({id, kind, text ? text : ""});
        return YGameSession::HandleVerb(id, kind, text);
    }
    std::vector<VerbCall> m_calls;
};

class EngineTest : public ::testing::Test {
protected:
    // The four engine pointers are saved before any of them is replaced, and TearDown restores
    // exactly these four. The session points at the fixture's own member. The config is linked to
    // m_game and m_input before the engine sees it. The interpreter is the engine's own and is not
    // replaced.
    void SetUp() override
    {
        m_engine = YGameObjects::Instance();
        m_savedVerbs = m_engine->m_verbs;
        m_savedSession = m_engine->m_session;
        m_savedConfig = m_engine->m_configData;
        m_savedGame = m_engine->m_gameConfig;

        m_engine->m_verbs = new YDataCollection(32, 32);
        m_engine->m_session = &m_session;
        m_game = new YGameConfig;
        m_config = new YConfigData;
        m_config->m_game = m_game;
        m_config->m_input = &m_input;
        m_engine->m_configData = m_config;
        m_engine->m_gameConfig = m_game;
        m_interpreter = m_engine->m_interpreter;
    }

    void TearDown() override
    {
        // The verb collection, the config and the game config were allocated in SetUp, so they are
        // deleted here, while the engine's originals are put back rather than deleted.
        delete m_engine->m_verbs;
        m_engine->m_verbs = m_savedVerbs;
        m_engine->m_session = m_savedSession;
        m_engine->m_configData = m_savedConfig;
        m_engine->m_gameConfig = m_savedGame;
        delete m_config;
        delete m_game;
    }

    void AddVerb(int id, const char* name, const char* value) { m_engine->m_verbs->SetAt(id, name, value, 0); }

    std::string PathOf(const char* name) const { return (m_dir / name).string(); }

    // Binary mode writes the bytes unchanged, so the \r\n and \n line ends in a test reach the
    // reader exactly as written.
    std::string WriteFile(const char* name, const std::string& bytes) const
    {
        std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Returns the text the interpreter wrote; the bool result is stored in taken only when a
    // pointer is given.
    std::string Run(const std::string& line, bool* taken = nullptr)
    {
        YString output;
        bool result = m_interpreter->ExecuteCommand(line.c_str(), &output);
        if (taken) *taken = result;
        return std::string(output);
    }

    YGameObjects* m_engine = nullptr;
    YCommandInterpreter* m_interpreter = nullptr;
    RecordingSession m_session;
    YInputObjSettings m_input;
    YGameConfig* m_game = nullptr;
    YConfigData* m_config = nullptr;
    ScratchFolder m_scratch;
    // Built from m_scratch, which is declared first and so constructed first; declaring m_dir
    // first would read a member that is not yet built.
    std::filesystem::path m_dir{m_scratch.Path()};

private:
    YDataCollection* m_savedVerbs = nullptr;
    YGameSession* m_savedSession = nullptr;
    YConfigData* m_savedConfig = nullptr;
    YGameConfig* m_savedGame = nullptr;
};
