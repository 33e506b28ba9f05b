// Population scripts: recording, reading into the engine's lists, and the
// script input that must not hurt (no trailer, long labels, non-numbers).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "ReturnsInTime.h"
#include "SampleMapWorld.h"
#include "ScopedForce.h"
#include "ScratchFolder.h"
#include "engine/YGameObjects.h"
#include "game/YBannerMast.h"
#include "game/YGameActors.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"
#include "world/YScriptor.h"

namespace {

// Points the shared YGameObjects instance at this fixture's empty world with no rules, and
// restores the saved world, rules and round seconds in TearDown. Lists are created at both ends,
// so each test starts with empty lists and leaves none of its own behind.
class PopulationScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = YGameObjects::Instance();
        m_savedWorld = e->m_world;
        m_savedRules = e->m_rules;
        m_savedSeconds = e->m_roundSeconds;
        e->m_world = &m_world;
        // With no rules, the script's header only reaches the engine's round seconds;
        // EveryKindAndWord installs rules to check that they are set too.
        e->m_rules = nullptr;
        e->CreatePopulationLists();
    }
    void TearDown() override
    {
        // The lists are rebuilt before the world is cleared and swapped back, so no list keeps
        // actors from this test's world.
        e->CreatePopulationLists();
        m_world.Clear();
        e->m_world = m_savedWorld;
        e->m_rules = m_savedRules;
        e->m_roundSeconds = m_savedSeconds;
    }
    // Writes the text to test.rcs in the scratch folder and reads it back into the engine. The
    // ASSERT only leaves this helper, so the calling test goes on after a failed open.
    void Read(const std::string& text)
    {
        m_scratch.Write("test.rcs", text);
        YScriptor scriptor;
        ASSERT_TRUE(scriptor.Open((m_scratch / "test.rcs").c_str(), YScriptor::ModeRead));
        scriptor.ReadAndSpawn();
    }
    template <class T>
    static int Count(T* list)
    {
        // A list that has not been made counts as zero entries.
        return list ? static_cast<int>(list->GetCount()) : 0;
    }
    // Counts every actor in the world, so a balloon counts twice because of its string.
    int InWorld() const { return m_world.GetCount(); }

    YGameObjects* e = nullptr;
    YActorWorld m_world;
    ScratchFolder m_scratch;
    YActorWorld* m_savedWorld = nullptr;
    YGameRules* m_savedRules = nullptr;
    int32_t m_savedSeconds = 0;
};

std::string Slurp(const std::string& path)
{
    // Binary mode compares line endings byte for byte; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(PopulationScript, ARecordedBalloonIsFiveLinesAndReadsBack)
{
    {
        YScriptor recorder;
        ASSERT_TRUE(recorder.Open((m_scratch / "script.rcs").c_str(), YScriptor::ModeWrite));
        // Recording places the balloon and its string in the world at once, but does not add it to
        // the engine's balloon list.
        recorder.WriteBalloon(1, YVector(1.5f, 20.25f, -3.0f));
        EXPECT_EQ(InWorld(), 2) << "placed at once: the balloon and its string";
        EXPECT_EQ(Count(e->m_balloons), 0);
    }
    // The file appears when the recorder is destroyed: the round-seconds header 120, the entry
    // line, its label line, and the trailer entry with its own label line. Colour 1 is written as
    // "red".
    EXPECT_EQ(Slurp(m_scratch / "script.rcs"),
              "120\nballoon red 1.500000 20.250000 -3.000000\nNULL\nfile done -1 -1 -1\nNULL\n");
    m_world.Clear();
    // Set to 7 so that the header's 120 can be seen replacing it.
    e->m_roundSeconds = 7;
    {
        YScriptor reader;
        ASSERT_TRUE(reader.Open((m_scratch / "script.rcs").c_str(), YScriptor::ModeRead));
        reader.ReadAndSpawn();
    }
    EXPECT_EQ(e->m_roundSeconds, 120);
    ASSERT_EQ(Count(e->m_balloons), 1);
    YBalloon* balloon = e->m_balloons->GetHead();
    EXPECT_EQ(balloon->m_colour, 1u);
    EXPECT_STREQ(balloon->m_name, "Balloon00") << "the first of its kind resets the names";
    // The label keeps its line end.
    EXPECT_STREQ(balloon->m_text, "NULL\n");
    EXPECT_EQ(balloon->m_position, YVector(1.5f, 20.25f, -3.0f));
    EXPECT_EQ(InWorld(), 2);
}

TEST_F(PopulationScript, EveryKindAndWord)
{
    YGameRules rules;
    e->m_rules = &rules;
    // The 90 header is meant for both the engine and the installed rules.
    Read("90\n"
         "balloon blue 1 10 1\nNULL\n"
         "balloon orange 2 10 1\nNULL\n"
         "tunnix red 3 10 1\nNULL\n"
         "tunnix green 4 10 1\nNULL\n"
         "start blah 5 10 1\nfirst start\n"
         "waypoint on 6 10 1\nNULL\n"
         "waypoint off 7 10 1\nNULL\n"
         "start blah 8 10 1\nsecond start\n"
         "end blah 9 10 1\nNULL\n"
         "powerup randomgood 10 10 1\nNULL\n"
         "powerup flash 11 10 1\nNULL\n"
         "powerup whatever 12 10 1\nNULL\n"
         "powerup fuel 13 10 1\nNULL\n"
         "target 1 14 0 1\nNULL\n"
         "target 2 15 0 1\nNULL\n"
         "target 3 16 0 1\nNULL\n"
         "target big 17 0 1\nNULL\n"
         "goal blah 18 10 1\nNULL\n"
         "waypointpowerup on 19 10 1\nNULL\n"
         "bogus word 20 10 1\nNULL\n"
         "file done -1 -1 -1\nNULL\n");
    EXPECT_EQ(e->m_roundSeconds, 90);
    EXPECT_EQ(rules.m_roundSeconds, 90) << "the rules, when there are any";
    ASSERT_EQ(Count(e->m_balloons), 2);
    // Blue reads as colour 0 and orange as 2; for the tunnix below, red is 1 and green is 2.
    EXPECT_EQ(e->m_balloons->GetHead()->m_colour, 0u);
    EXPECT_EQ(e->m_balloons->GetTail()->m_colour, 2u);
    ASSERT_EQ(Count(e->m_tunnixes), 2);
    EXPECT_EQ(e->m_tunnixes->GetHead()->m_colour, 1u);
    EXPECT_EQ(e->m_tunnixes->GetTail()->m_colour, 2u);
    ASSERT_EQ(Count(e->m_powerUps), 4);
    // An unknown power-up word ("whatever") is read as Flash.
    const uint32_t types[] = {YPowerUp::RandomGood, YPowerUp::Flash, YPowerUp::Flash, YPowerUp::Fuel};
    int i = 0;
    for (POSITION at = e->m_powerUps->GetHeadPosition(); at; ++i) EXPECT_EQ(e->m_powerUps->GetNext(at)->m_type, types[i]);
    ASSERT_EQ(Count(e->m_targets), 4);
    const struct {
        float scale;
        int32_t points;
    } sizes[] = {{1.5f, 100}, {3.0f, 50}, {4.5f, 25}, {1.0f, 100}};
    i = 0;
    for (POSITION at = e->m_targets->GetHeadPosition(); at; ++i) {
        YTarget* target = e->m_targets->GetNext(at);
        EXPECT_EQ(target->m_scale, sizes[i].scale) << i;
        EXPECT_EQ(target->m_points, sizes[i].points) << i;
        EXPECT_STREQ(target->m_label, "NULL\n");
        EXPECT_TRUE(target->m_flagsB & YTarget::FlagTargetKind);
    }
    EXPECT_EQ(Count(e->m_goals), 1);
    // The course: the second start in front of the first; the waypoint that
    // also says "powerup" is a waypoint.
    ASSERT_EQ(Count(e->m_waypoints), 6);
    // Each start is pushed to the front of the list, and the other course entries are appended in
    // script order: on (6), off (7), end (9), waypointpowerup (19).
    const char* labels[] = {"second start\n", "first start\n", "NULL\n", "NULL\n", "NULL\n", "NULL\n"};
    const float xs[] = {8, 5, 6, 7, 9, 19};
    i = 0;
    for (POSITION at = e->m_waypoints->GetHeadPosition(); at; ++i) {
        YWaypoint* waypoint = e->m_waypoints->GetNext(at);
        EXPECT_STREQ(waypoint->m_text, labels[i]) << i;
        EXPECT_EQ(waypoint->m_position.x, xs[i]) << i;
    }
    YWaypoint* first = e->m_waypoints->GetHead();
    EXPECT_STREQ(first->m_modelName, "Waypoint-start_banner--24-0");
    EXPECT_FALSE(first->m_flagsB & YWaypoint::FlagWaypointKind);
    EXPECT_EQ(first->m_scale, 40.5f);
    // "on" gives state 1 and "off" gives state 0, and the rules' current waypoint is the first
    // "on" one.
    EXPECT_EQ(e->m_waypoints->GetAt(e->m_waypoints->FindIndex(2))->m_state, 1);
    EXPECT_EQ(e->m_waypoints->GetAt(e->m_waypoints->FindIndex(3))->m_state, 0);
    EXPECT_EQ(rules.m_currentWaypoint, e->m_waypoints->GetAt(e->m_waypoints->FindIndex(2)));
    // Each actor once, and a mast under each of the three banners; the
    // unknown kind and the trailer make nothing.
    int made = 0, masts = 0;
    for (int k = 0; k <= m_world.GetHighestIndex(); ++k) {
        made += m_world.GetActor(k) != nullptr;
        masts += dynamic_cast<YBannerMast*>(m_world.GetActor(k)) != nullptr;
    }
    // Two balloons with strings (4), 2 tunnixes, 6 waypoints, 4 power-ups, 4 targets, 1 goal and 3
    // masts: 24 actors.
    EXPECT_EQ(made, 2 * 2 + 2 + 6 + 4 + 4 + 1 + 3);
    EXPECT_EQ(masts, 3);
    // The local rules are about to be destroyed, so the engine must not keep pointing at them.
    e->m_rules = nullptr;
}

TEST_F(PopulationScript, BrokenInputIsReadSafely)
{
    const std::string longLabel(200, 'x');
    const struct {
        const char* what;
        std::string text;
        int balloons;
        int seconds;
    } rows[] = {
        {"no trailer: the last entry once", "60\nballoon red 1 10 1\nNULL\nballoon blue 2 10 1\nNULL\n", 2, 60},
        {"no label line at the end", "60\nballoon red 1 10 1\n", 1, 60},
        {"a long label is not an entry",
         "60\nballoon red 1 10 1\n" + longLabel + " balloon blue 9 9 9\nballoon blue 2 10 1\nNULL\n", 2, 60},
        {"not finite", "60\nballoon red nan 10 1\nNULL\nballoon red 1 inf 1\nNULL\nballoon red 1 10 -inf\nNULL\n"
                       "balloon blue 3 10 1\nNULL\n", 1, 60},
        {"a broken entry ends the script", "60\nballoon red 1 10\nNULL\nballoon blue 2 10 1\nNULL\n", 0, 60},
        {"a long word", "60\n" + std::string(300, 'b') + "balloon red 1 10 1\nNULL\n", 0, 60},
        {"no header", "balloon red 1 10 1\nNULL\n", 0, 5},
        {"empty", "", 0, 5},
        {"CR LF", "30\r\nballoon red 1 10 1\r\nNULL\r\nballoon red 2 10 1\r\nNULL\r\n", 2, 30},
    };
    ScratchFolder here(ScratchFolder::Enter);  // its own "Debug.log"
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Reset for each row, so that a row without a header shows the untouched 5.
        e->m_roundSeconds = 5;
        Read(row.text);
        EXPECT_EQ(Count(e->m_balloons), row.balloons);
        EXPECT_EQ(e->m_roundSeconds, row.seconds);
        EXPECT_EQ(InWorld(), 2 * row.balloons);
        if (row.balloons) {
            // However long the label line, the stored label is cut to at most LabelLength.
            EXPECT_LE(e->m_balloons->GetTail()->m_text.GetLength(), YScriptor::LabelLength);
        }
        // ClearPopulation empties the lists and removes the actors from the world as well.
        e->ClearPopulation();
        EXPECT_EQ(InWorld(), 0);
    }
}

TEST_F(PopulationScript, WritersRecordEveryKindAndNothingWhenClosed)
{
    YScriptor closed;
    // A recorder that was never opened writes nothing and places nothing.
    closed.WriteGoal(YVector());
    EXPECT_EQ(InWorld(), 0);
    // Opening into a folder that does not exist fails and leaves the recorder closed, so the next
    // write places nothing.
    EXPECT_FALSE(closed.Open((m_scratch / "no/such/folder/x.rcs").c_str(), YScriptor::ModeWrite));
    closed.WriteTunnix(0, YVector());
    EXPECT_EQ(InWorld(), 0);
    {
        YScriptor recorder;
        ASSERT_TRUE(recorder.Open((m_scratch / "all.rcs").c_str(), YScriptor::ModeWrite));
        recorder.WriteTunnix(3, YVector(1, 2, 3));
        recorder.WriteWaypoint(0, YVector(1, 2, 3));
        // Kinds 0 to 6 are recorded, in order, as randomgood, randombad, disruptor, bbammo, fuel,
        // tornado and flash.
        for (int kind = 0; kind < 7; ++kind) recorder.WritePowerUp(kind, YVector(1, 2, 3));
        recorder.WriteTarget(YVector(1, 2, 3), 1);
        // Size 9 is recorded as "target 3", the same word as the largest size read back.
        recorder.WriteTarget(YVector(1, 2, 3), 9);
        recorder.WriteGoal(YVector(1, 2, 3));
        recorder.WriteStart(YVector(1, 2, 3));
        recorder.WriteEnd(YVector(1, 2, 3));
    }
    // 14 entries: 1 tunnix, 1 waypoint, 7 power-ups, 2 targets, 1 goal, 1 start and 1 end.
    EXPECT_EQ(InWorld(), 14 + 2) << "the start and the end each on its mast";
    const std::string p = " 1.000000 2.000000 3.000000\nNULL\n";
    EXPECT_EQ(Slurp(m_scratch / "all.rcs"),
              "120\ntunnix yellow" + p + "waypoint off" + p + "powerup randomgood" + p + "powerup randombad" + p +
                  "powerup disruptor" + p + "powerup bbammo" + p + "powerup fuel" + p + "powerup tornado" + p +
                  "powerup flash" + p + "target 1" + p + "target 3" + p + "goal blah" + p + "start blah" + p +
                  "end blah" + p + "file done -1 -1 -1\nNULL\n");
    // What was written reads back as the same kinds.
    m_world.Clear();
    Read(Slurp(m_scratch / "all.rcs"));
    EXPECT_EQ(Count(e->m_tunnixes), 1);
    EXPECT_EQ(Count(e->m_powerUps), 7);
    EXPECT_EQ(Count(e->m_targets), 2);
    EXPECT_EQ(Count(e->m_goals), 1);
    // The waypoint, the start and the end all read back into the waypoint list.
    EXPECT_EQ(Count(e->m_waypoints), 3);
}

TEST_F(PopulationScript, EntriesFarOffTheMapAreSkippedAndSaidOnce)
{
    // A computer pilot heading for a waypoint at 1e30 m measures distances
    // no integer holds: such entries never become actors.
    const struct {
        const char* what;
        const char* entries;
        int skipped;
    } rows[] = {
        {"waypoints at 1e30", "waypoint on 1e30 20 5\nNULL\nwaypoint on -1e30 20 -1e30\nNULL\n", 2},
        {"a balloon high above", "balloon red 10 3e6 10\nNULL\n", 1},
        {"a power-up just beyond the farthest", "powerup fuel 1000001 10 1\nNULL\n", 1},
        {"not finite", "balloon red nan 10 1\nNULL\ntarget 1 1 10 inf\nNULL\n", 2},
        {"far but in reach", "waypoint on 999999 -999999 999999\nNULL\n", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh folder as its working place, so Debug.log holds only this row's
        // messages.
        ScratchFolder here(ScratchFolder::Enter);
        Read(std::string("60\nballoon blue 1 10 1\nNULL\n") + row.entries + "file done -1 -1 -1\nNULL\n");
        const int made = Count(e->m_balloons) + Count(e->m_waypoints) + Count(e->m_powerUps) + Count(e->m_targets);
        std::ifstream log("Debug.log");
        std::stringstream lines;
        lines << log.rdbuf();
        const std::string said = lines.str();
        const std::string message = std::to_string(row.skipped) + " entries lie far off the map and are skipped";
        if (row.skipped) {
            EXPECT_NE(std::string::npos, said.find(message)) << said;
            // The first and the last match being the same position means the notice appears once,
            // with the total count.
            EXPECT_EQ(said.find("far off the map"), said.rfind("far off the map")) << "said once";
        } else {
            EXPECT_EQ(std::string::npos, said.find("far off the map")) << said;
        }
        // Every entry in reach is made; the far ones are not.
        int entries = 0;
        // Each entry takes two lines, so the line-end count divided by two is the number of
        // entries.
        for (const char* at = row.entries; (at = std::strchr(at, '\n')); ++at) ++entries;
        // The 1 is the blue balloon at the head of every script.
        EXPECT_EQ(1 + entries / 2 - row.skipped, made);
        e->ClearPopulation();
    }
}

TEST_F(PopulationScript, AHugeScriptFillsTheWorldToItsLastSlotAndSaysSoOnce)
{
    // 5,000 balloons, each with its string: more than the world's slots.
    std::string text = "120\n";
    for (int i = 0; i < 5000; ++i)
        text += "balloon red " + std::to_string(100 + i % 100) + " 20 " + std::to_string(100 + i / 100) + "\nNULL\n";
    text += "file done -1 -1 -1\nNULL\n";
    ScratchFolder here(ScratchFolder::Enter);  // its own "Debug.log"
    Read(text);
    EXPECT_EQ(int(YActorWorld::kMaxActors), InWorld());
    // Each balloon takes two slots, so half of kMaxActors are balloons.
    EXPECT_EQ(int(YActorWorld::kMaxActors) / 2, Count(e->m_balloons));
    // Said once in "Debug.log", though every later balloon was refused.
    std::ifstream log("Debug.log");
    std::stringstream lines;
    lines << log.rdbuf();
    const std::string said = lines.str();
    const std::string message = "holds " + std::to_string(int(YActorWorld::kMaxActors)) + " actors: no more are added";
    EXPECT_NE(std::string::npos, said.find(message)) << said;
    // The full-world notice is written once, however many balloons are refused after it.
    EXPECT_EQ(said.find(message), said.rfind(message));
    // A slot freed is taken again.
    e->ClearPopulation();
    EXPECT_EQ(0, InWorld());
    // After clearing, a balloon and its string fit again.
    Read("60\nballoon blue 1 10 1\nNULL\n");
    EXPECT_EQ(2, InWorld());
    EXPECT_EQ(1, Count(e->m_balloons));
}

#if defined(RCV_DATA_DIR)
namespace {

// Entries read with a map loaded: x and z may lie one map size beyond its
// edges, no farther.
class PopulationOnAMap : public SampleMapWorld {
protected:
    static void SetUpTestSuite() { Load("Meadow"); }
    void SetUp() override
    {
        SampleMapWorld::SetUp();
        // With no rules, only the engine's lists and seconds are affected by reading.
        m_savedRules = m_engine->m_rules;
        m_engine->m_rules = nullptr;
        m_engine->CreatePopulationLists();
    }
    void TearDown() override
    {
        m_engine->CreatePopulationLists();
        m_engine->m_rules = m_savedRules;
        SampleMapWorld::TearDown();
    }
    YGameRules* m_savedRules = nullptr;
};

}  // namespace

TEST_F(PopulationOnAMap, EntriesOneMapSizeBeyondTheEdgesAreMadeAndNoFarther)
{
    // The map's size decides the reach here, in place of the fixed limit used without a map.
    const float w = m_world.MapWidth(), h = m_world.MapHeight();
    ASSERT_GT(w, 0.0f);
    ASSERT_GT(h, 0.0f);
    const float step = 1.0f;
    const struct {
        const char* what;
        float x, z;
        bool made;
    } rows[] = {
        {"the map's middle", w / 2, h / 2, true},
        {"one map size west", -w + step, h / 2, true},
        {"past it", -w - step, h / 2, false},
        {"one map size east", 2 * w - step, h / 2, true},
        {"past it", 2 * w + step, h / 2, false},
        {"one map size south", w / 2, -h + step, true},
        {"past it", w / 2, -h - step, false},
        {"one map size north", w / 2, 2 * h - step, true},
        {"past it", w / 2, 2 * h + step, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(row.x) + ", " + std::to_string(row.z));
        ScratchFolder here(ScratchFolder::Enter);
        // std::to_string writes six decimals, which the reader takes as an ordinary coordinate.
        here.Write("edge.rcs", "60\nwaypoint on " + std::to_string(row.x) + " 20 " + std::to_string(row.z) +
                                   "\nNULL\nfile done -1 -1 -1\nNULL\n");
        YScriptor scriptor;
        ASSERT_TRUE(scriptor.Open((here / "edge.rcs").c_str(), YScriptor::ModeRead));
        scriptor.ReadAndSpawn();
        // The list may not exist when nothing was made, which counts as zero.
        const int made = m_engine->m_waypoints ? int(m_engine->m_waypoints->GetCount()) : 0;
        EXPECT_EQ(row.made ? 1 : 0, made);
        m_engine->ClearPopulation();
    }
}
#endif

// A recording is written whole when it ends: what was there stays until
// then, and a place that cannot take it (a pipe, a folder, a full disk) is
// said, with the pipe or the folder left as it was and nothing waited on.
TEST_F(PopulationScript, ARecordingIsWrittenWholeOrSaid)
{
    const std::string path = m_scratch / "script.rcs";
    // An earlier file already exists, to show that it is replaced only when the recording ends.
    m_scratch.Write("script.rcs", "an earlier recording\n");
    {
        YScriptor recorder;
        ASSERT_TRUE(recorder.Open(path.c_str(), YScriptor::ModeWrite));
        recorder.WriteGoal(YVector(1, 2, 3));
        EXPECT_EQ(Slurp(path), "an earlier recording\n") << "the old file stays while recording";
    }
    // The whole new recording replaces the old text only once the recorder is destroyed.
    EXPECT_EQ(Slurp(path), "120\ngoal blah 1.000000 2.000000 3.000000\nNULL\nfile done -1 -1 -1\nNULL\n");

    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* force;
        const char* said;
    };
    // Each case makes something at the path that cannot take the recording: a named pipe, a
    // folder, or a regular file holding "kept" while a forced full-disk failure ("nospace") is in
    // effect. Each case gives the cause that the message must name.
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "",
         "it is not a regular file"},
        {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, "", "it is a folder"},
        {"full", [](const std::string& p) { std::ofstream(p) << "kept\n"; }, "nospace", "the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string place = m_scratch / (std::string(c.name) + ".rcs");
        c.make(place);
        struct stat before {};
        // lstat records what the path is, without following links, so its file type can be
        // compared afterwards.
        ASSERT_EQ(lstat(place.c_str(), &before), 0);
        // Baseline count, so only a message box shown during this case counts.
        const int shown = platform::MessageBoxCount();
        int done = 0;
        ASSERT_TRUE(ReturnsInTime("a recording into the " + std::string(c.name),
                                  [&] {
                                      ScopedForce force(c.force);
                                      YScriptor recorder;
                                      // Open may already fail on the pipe or the folder; either
                                      // way, the next call still runs.
                                      if (recorder.Open(place.c_str(), YScriptor::ModeWrite))
                                          for (int i = 0; i < 200; ++i) recorder.WriteGoal(YVector(1, 2, 3));
                                      // Opening with a null path ends the recording, so the save,
                                      // and any message about it, happens before the check below.
                                      recorder.Open(nullptr, YScriptor::ModeRead);
                                      const std::string said = platform::LastMessageBox();
                                      // Succeeds only if a new message box names both the failed
                                      // save and this case's cause.
                                      return platform::MessageBoxCount() > shown &&
                                             said.find(c.said) != std::string::npos &&
                                             said.find("Could not save the recording") != std::string::npos;
                                  },
                                  &done));
        EXPECT_TRUE(done) << "said with its cause: " << c.said;
        struct stat after {};
        ASSERT_EQ(lstat(place.c_str(), &after), 0);
        // The pipe is still a pipe and the folder still a folder.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        if (S_ISREG(after.st_mode)) {
            // A regular file whose save failed keeps its earlier contents.
            EXPECT_EQ(Slurp(place), "kept\n");
        }
    }
}
