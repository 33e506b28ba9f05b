// What a round tells its neighbours: the key hook offers a verb pressed as a
// key presses it ("+view") first to the pilot record's further command
// receiver, and to the plane only when that one does not take it; INIT tells
// the settings which map it loads; RESTART has every actor that stays
// rebuild its transform.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SessionFixture.h"
#include "foundation/YConfigData.h"

#if defined(RCV_DATA_DIR)
namespace {

class HookReceiver : public YActor {
public:
    int OnCommand(int id, int, int code) override
    {
        m_seen.push_back(id * 10 + code);
        return m_takes;
    }
    std::vector<int> m_seen;
    int m_takes = 0;
};

// Settings that only listen.
class ListeningSettings : public YConfigObject {
public:
    void Save(CStdioFile&) override {}
    int Set(const YString&, const YString&, int) override { return 0; }
    int Get(const YString&, YString&, int) override { return 0; }
    int ListKeys(CArray<YString>&, int) override { return 1; }
    void Notify(int code, const char* text) override { m_heard.emplace_back(code, text ? text : ""); }
    std::vector<std::pair<int, std::string>> m_heard;
};

class SessionHooks : public SessionFixture {
protected:
    // A press, a tick, a release, a tick: as the bound key "v" gives it.
    void PressView()
    {
        e->ExecuteCommand("+view");
        platform::Clock::Advance(20);
        m_session.Tick();
        e->ExecuteCommand("-view");
        platform::Clock::Advance(20);
        m_session.Tick();
    }
};

}  // namespace

TEST_F(SessionHooks, TheFurtherReceiverIsOfferedTheCommandBeforeThePlane)
{
    // The game's verbs, as start-up registers them.
    YGameConfig::RegisterControlVerbs(e->m_verbs);
    m_config.m_gameType = "dogfight";
    ASSERT_TRUE(Start("Meadow"));
    YPlane* plane = LocalPlane();
    ASSERT_NE(nullptr, plane);
    HookReceiver receiver;
    e->m_localClient->m_secondActor = &receiver;

    // Taken: the plane's view stays.
    receiver.m_takes = 1;
    const int mode = plane->m_cameraMode;
    PressView();
    EXPECT_EQ(mode, plane->m_cameraMode);
    EXPECT_EQ((std::vector<int>{401, 403}), receiver.m_seen) << "the press and the release";

    // Not taken: the plane changes its view.
    receiver.m_takes = 0;
    receiver.m_seen.clear();
    PressView();
    EXPECT_NE(mode, plane->m_cameraMode);
    EXPECT_EQ((std::vector<int>{401, 403}), receiver.m_seen);

    // Without a receiver the plane alone gets it.
    e->m_localClient->m_secondActor = nullptr;
    const int next = plane->m_cameraMode;
    PressView();
    EXPECT_NE(next, plane->m_cameraMode);
}

TEST_F(SessionHooks, InitTellsTheSettingsTheMapItLoads)
{
    ASSERT_NE(nullptr, e->m_configData);
    ListeningSettings listener;
    YConfigObject* game = e->m_configData->m_game;
    e->m_configData->m_game = &listener;
    const bool started = Start("Tiny");
    e->m_configData->m_game = game;
    ASSERT_TRUE(started);
    ASSERT_EQ(1u, listener.m_heard.size());
    EXPECT_EQ(2, listener.m_heard[0].first);
    EXPECT_EQ(MapPath("Tiny"), listener.m_heard[0].second);
}

TEST_F(SessionHooks, RestartRebuildsTheTransformOfEveryActorThatStays)
{
    m_config.m_gameType = "dogfight";
    ASSERT_TRUE(Start("Meadow"));
    platform::Clock::Advance(20);
    m_session.Tick();
    // A placed sound of the map stays over a restart.
    YActor* sound = nullptr;
    for (int i = 0; i <= m_world.GetHighestIndex() && !sound; ++i) {
        YActor* actor = m_world.GetActor(i);
        if (actor && actor->m_name.Find("Sound") == 0) sound = actor;
    }
    ASSERT_NE(nullptr, sound) << "the meadow places sounds";
    YVector position, angles;
    sound->GetWorldTransform(position, angles);
    // Moved by the console between two ticks: its cached transform is the old one.
    const std::string line = std::string("actor position ") + (const char*)sound->m_name + " 10 20 30";
    e->ExecuteCommand(line.c_str());
    sound->GetWorldTransform(position, angles);
    ASSERT_NE(10.0f, position.x) << "cached until the next tick";

    ASSERT_EQ(1, m_session.Action(YGameSession::ActionRestart));
    ASSERT_GE(m_world.IndexOf(sound), 0);
    sound->GetWorldTransform(position, angles);
    EXPECT_NEAR(10.0f, position.x, 0.5f);
    EXPECT_NEAR(20.0f, position.y, 0.5f);
    EXPECT_NEAR(30.0f, position.z, 0.5f);
}
#endif
