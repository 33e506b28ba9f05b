/*
 * Tests the voice-over system by deriving TestVoices from YVoiceOvers: it hands out clip ids by
 * key on first lookup, records each played key in order, and reads time from a counter the test
 * sets. The VoiceOvers fixture points the shared YGameObjects instance at a local YGameConfig for
 * each test and restores the saved pointer afterwards, so LoadForSession sees the game type,
 * practice flag and opponent the test chose. Tests call Load, OnEvent, Say, PlayNow and Update
 * while moving m_now forward, and check which keys reach m_played and when. Fixed srand seeds keep
 * the random clip choices the same on every run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/YGameConfig.h"
#include "engine/YGameObjects.h"
#include "game/YVoiceOvers.h"

namespace {
// Clips known by key; plays recorded with their time; a clock of its own.
class TestVoices : public YVoiceOvers {
public:
    // Keys marked in m_missing fail with -1. Any other key gets the next id from 1 upward the
    // first time it is asked for; the second new key gets 2, and so on. A key already seen returns
    // its stored id, so m_ids ends up holding every clip that any load requested.
    int FindClip(const char* key) override
    {
        if (m_missing.count(key)) return -1;
        auto found = m_ids.find(key);
        if (found != m_ids.end()) return found->second;
        const int id = int(m_ids.size()) + 1;
        m_ids[key] = id;
        m_keys[id] = key;
        return id;
    }
    void KeepClip(int) override {}
    // The id is turned back into its key, so m_played holds readable keys such as
    // "VOIvy:ivy_timesup" that the tests compare directly.
    void PlayClip(int id) override { m_played.push_back(m_keys[id]); }
    uint32_t Now() override { return m_now; }

    std::map<std::string, int> m_ids;
    std::map<int, std::string> m_keys;
    // A key set here makes FindClip fail, as if the sound were absent from the data.
    std::map<std::string, bool> m_missing;
    std::vector<std::string> m_played;
    // Tests move time only by adding to this value, which makes the gap and delay checks exact to
    // the millisecond.
    uint32_t m_now = 100000;
};

class VoiceOvers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game objects are one shared instance, so its config pointer is swapped for the
        // fixture's here and put back in TearDown; otherwise other tests would see this config.
        e = YGameObjects::Instance();
        m_savedConfig = e->m_gameConfig;
        e->m_gameConfig = &m_config;
        m_config.m_gameType = "balloon";
        m_config.m_practice = 0;
        m_config.m_opponent = "Crash Brannick";
        // The line counter starts at zero, so the test that reads it sees only its own plays.
        e->m_voiceLine = 0;
        srand(7);
    }
    void TearDown() override { e->m_gameConfig = m_savedConfig; }
    // The type and practice flag must be set before LoadForSession, which reads them from the
    // swapped-in config.
    void Load(const char* type, int practice = 0)
    {
        m_config.m_gameType = type;
        m_config.m_practice = uint8_t(practice);
        v.LoadForSession();
    }

    YGameObjects* e = nullptr;
    YGameConfig* m_savedConfig = nullptr;
    YGameConfig m_config;
    TestVoices v;
};
}  // namespace

TEST_F(VoiceOvers, ModeMasksLoadOnlyTheClipsOfTheGameType)
{
    struct Case {
        const char* type;
        int practice;
        int wonClips;        // Brannick's "Won" carries 15
        int dropBombClips;   // "BotDropBomb" only balloon
        uint32_t silence;
    } cases[] = {
        {"balloon", 0, 1, 1, 30000}, {"DOGFIGHT", 0, 1, 0, 30000}, {"airrace", 0, 1, 0, 120000},
        {"tunnix", 0, 1, 0, 30000},  {"balloon", 1, 0, 0, 30000},  {"unknown", 0, 1, 1, 30000},
    };
    // Every row reloads the same v, so the expected counts hold only if a load replaces the clips
    // of the previous type.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.practice ? " practice" : ""));
        Load(c.type, c.practice);
        EXPECT_EQ(c.wonClips, v.FindCategory(0, "won")->m_count);
        EXPECT_EQ(c.dropBombClips, v.FindCategory(0, "BotDropBomb")->m_count);
        // The announcer's "go" has one clip; the practice row, the only one with no "Won" clip,
        // expects none.
        EXPECT_EQ(c.practice ? 0 : (c.wonClips ? 1 : 0), v.FindAnnouncerCategory("go")->m_count);
        EXPECT_EQ(c.silence, v.m_silenceGap);
    }
    // "BotProfile" 01/9 is a balloon and a Tunnix clip, not a dogfight one.
    const struct {
        const char* type;
        int count;
    } profiles[] = {{"balloon", 3}, {"tunnix", 3}, {"dogfight", 3}, {"airrace", 3}};
    for (const auto& p : profiles) {
        Load(p.type);
        EXPECT_EQ(p.count, v.FindCategory(0, "BotProfile")->m_count) << p.type;
    }
}

TEST_F(VoiceOvers, EventTableSpeaksItsCategoryAfterItsDelay)
{
    struct Case {
        int code;
        const char* first;  // played at once, or "" for none
        const char* later;  // key played once the delay has passed
        uint32_t delay;
    } cases[] = {
        {2, "VOIvy:ivy_game-over02", "VOBrannick:bra-17", 2000},
        {3, "VOIvy:ivy_game-over01", "VOBrannick:bra-18", 2000},
        {14, "", "VOBrannick:bra-02", 100},
        {21, "", "", 500},  // balloon's profile clips: 01, 03, 08
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new TestVoices for each row, so plays and gap clocks from earlier rows don't carry
        // over.
        TestVoices fresh;
        fresh.m_now = 50000;
        m_config.m_gameType = "balloon";
        fresh.LoadForSession();
        srand(1);
        // Chance rolls of 100 % always pass; 35 % may fail but a long silence speaks anyway.
        fresh.OnEvent(c.code);
        if (*c.first) {
            ASSERT_EQ(1u, fresh.m_played.size());
            EXPECT_EQ(c.first, fresh.m_played[0]);
        }
        const size_t before = fresh.m_played.size();
        // One millisecond short of the delay nothing plays, and the next millisecond plays exactly
        // one clip. For code 14 that is silence at 50099 and bra-02 at 50100.
        fresh.m_now += c.delay - 1;
        fresh.Update();
        EXPECT_EQ(before, fresh.m_played.size());
        fresh.m_now += 1;
        fresh.Update();
        ASSERT_EQ(before + 1, fresh.m_played.size());
        if (*c.later) EXPECT_EQ(c.later, fresh.m_played.back());
        else
            EXPECT_TRUE(fresh.m_played.back() == "VOBrannick:bra-01" || fresh.m_played.back() == "VOBrannick:bra-03" ||
                        fresh.m_played.back() == "VOBrannick:bra-08");
    }
}

TEST_F(VoiceOvers, EventsAbove21AndNegativeDoNothing)
{
    Load("balloon");
    // Even after 10 s and an Update, none of these codes plays anything.
    for (int code : {22, 23, 100, -1}) v.OnEvent(code);
    v.m_now += 10000;
    v.Update();
    EXPECT_TRUE(v.m_played.empty());
}

TEST_F(VoiceOvers, PilotsAndAnnouncerKeepGapsOfOneAndAHalfSeconds)
{
    Load("balloon");
    v.Say("Won", 100, 0, 0);
    // The second line at the same moment is refused, one at 1499 ms is still refused, and one at
    // 1500 ms plays.
    v.Say("Won", 100, 0, 0);
    EXPECT_EQ(1u, v.m_played.size());
    v.m_now += 1499;
    v.Say("Won", 100, 0, 0);
    EXPECT_EQ(1u, v.m_played.size());
    v.m_now += 1;
    v.Say("Won", 100, 0, 0);
    EXPECT_EQ(2u, v.m_played.size());
    EXPECT_EQ(1, e->m_voiceLine);

    // The announcer keeps a gap clock apart from pilot 0's: its first line plays at once, and a
    // repeat waits 1500 ms.
    v.PlayNow("TimesUp", 100, 0);
    v.PlayNow("TimesUp", 100, 0);
    EXPECT_EQ(3u, v.m_played.size());
    v.m_now += 1500;
    v.PlayNow("TimesUp", 100, 0);
    EXPECT_EQ(4u, v.m_played.size());
    // Another pilot has a clock of its own.
    v.Say("Won", 100, 0, 4);
    EXPECT_EQ(5u, v.m_played.size());
}

TEST_F(VoiceOvers, TheFourthQueuedLineIsDropped)
{
    Load("balloon");
    // Four lines, each 1500 ms apart so that no gap refuses them. Only three channels fill and
    // only three keys are ever played, the announcer's first.
    v.PlayNow("TimesUp", 100, 1000);
    for (int pilot = 0; pilot < 3; ++pilot) {
        v.m_now += 1500;
        v.Say("Won", 100, 1000, pilot);
    }
    int busy = 0;
    // A channel counts as busy while its clip is not -1.
    for (const auto& channel : v.m_channels) busy += channel.m_clip != -1;
    EXPECT_EQ(3, busy);
    v.m_now += 10000;
    v.Update();
    EXPECT_EQ(3u, v.m_played.size());
    EXPECT_EQ("VOIvy:ivy_timesup", v.m_played[0]);
}

TEST_F(VoiceOvers, TheSameClipIsNotRepeatedRightAfterAnEventUnlessThirtySecondsPassed)
{
    Load("dogfight");
    YVoiceCategory* hit = v.FindCategory(0, "BotBadPlayerGood");
    ASSERT_EQ(4, hit->m_count);  // 03, 04, 10, 14
    // Only one clip to choose: its repeat is refused for 30 s after an event.
    YVoiceCategory* won = v.FindCategory(0, "Won");
    ASSERT_EQ(1, won->m_count);
    // OnEvent(99) plays nothing, as codes above 21 don't, yet here it is what makes the next Say
    // count as right after an event.
    v.OnEvent(99);
    v.Say("Won", 100, 0, 0);
    ASSERT_EQ(1u, v.m_played.size());
    // At 29999 ms the only clip is refused again; at 30000 ms it plays.
    v.m_now += 29999;
    v.OnEvent(99);
    v.Say("Won", 100, 0, 0);
    EXPECT_EQ(1u, v.m_played.size());
    v.m_now += 1;
    v.Say("Won", 100, 0, 0);
    EXPECT_EQ(2u, v.m_played.size());
    // With alternatives, a fresh event never repeats the last clip.
    for (int i = 0; i < 40; ++i) {
        // The 1500 ms steps keep the pilot gap from refusing, so any refusal can only come from
        // the repeat rule.
        v.m_now += 1500;
        v.OnEvent(99);
        const std::string last = v.m_played.back();
        v.Say("BotBadPlayerGood", 100, 0, 0);
        if (i > 0) {
            EXPECT_NE(last, v.m_played.back());
        }
    }
}

TEST_F(VoiceOvers, MissingClipsAndUnknownCategoriesStaySilent)
{
    // It is marked missing before Load, so the load never gets an id for it and Won has no clip to
    // play.
    v.m_missing["VOBrannick:bra-18"] = true;
    Load("balloon");
    v.Say("Won", 100, 0, 0);
    v.Say("NoSuchCategory", 100, 0, 1);
    v.Say("Won", 100, 0, 7);
    v.PlayNow("Nothing", 100, 0);
    EXPECT_TRUE(v.m_played.empty());
    // The pilot indices seen here run from 0 to 4, and index 5 has no categories.
    EXPECT_EQ(nullptr, v.FindCategory(5, "Won"));
}

// A game starting against an opponent introduces that opponent: the
// session-start profile line is the chosen pilot's, whoever it is.
TEST_F(VoiceOvers, TheStartOfAGameIntroducesTheChosenOpponent)
{
    // StartGame reaches the voices through e->m_voiceOvers, so v is installed there, and the saved
    // pointer is put back at the end.
    YVoiceOvers* saved = e->m_voiceOvers;
    e->m_voiceOvers = &v;
    struct Case {
        const char* opponent;
        const char* group;
    } cases[] = {{"Crash Brannick", "VOBrannick:"}, {"Varnel", "VOVarnel:"}, {"rocket kordel", "VOKordel:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent);
        m_config.m_opponent = c.opponent;
        v.m_played.clear();
        // Sixty seconds are added before each start, so no gap refuses the opening line.
        v.m_now += 60000;
        e->StartGame(1, 0, 0);  // a dogfight
        ASSERT_FALSE(v.m_played.empty());
        // find returns 0 only when the first played key begins with the chosen pilot's group
        // prefix.
        EXPECT_EQ(0u, v.m_played.front().find(c.group)) << v.m_played.front();
    }
    e->m_voiceOvers = saved;
}

TEST_F(VoiceOvers, TheOpponentNameChoosesThePilot)
{
    struct Case {
        const char* name;
        int pilot;
    } cases[] = {{"Crash Brannick", 0}, {"Varnel", 3}, {"rocket kordel", 4}, {"2", 2}, {"", 0}, {"Nobody", 0}};
    // A bare number gives that index, while an empty or unmatched name falls back to pilot 0.
    for (const Case& c : cases) EXPECT_EQ(c.pilot, YVoiceOvers::PilotIndex(c.name)) << c.name;
}

#if defined(RCV_DATA_DIR)
#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "tools/YCatalogText.h"

// Every clip any pilot or the announcer can speak, in any game type, is a
// sound of the sample catalog whose wave file is there.
TEST_F(VoiceOvers, EveryClipIsASampleCatalogSoundWithItsFile)
{
    YCatalogText::RegisterResourceClasses();
    YCatalog catalog(RCV_DATA_DIR "/RC Volaro.cat");
    catalog.GetSearchDirectories().Add(RCV_DATA_DIR);
    // FindClip keeps keys across loads, so loading each type in turn leaves every requested key in
    // v.m_ids.
    for (const char* type : {"balloon", "dogfight", "airrace", "tunnix"}) Load(type);
    std::map<std::string, int> prefixes;
    for (const auto& clip : v.m_ids) {
        const std::string& key = clip.first;
        SCOPED_TRACE(key);
        const size_t colon = key.find(':');
        ASSERT_NE(std::string::npos, colon);
        ++prefixes[key.substr(0, colon)];
        YCatalogItem* item = catalog.FindItem(key.substr(0, colon).c_str(), key.substr(colon + 1).c_str(), 2);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(2, item->GetType());
        const CString path = item->ResolvePath(TRUE, TRUE, TRUE);
        // A missing path gives INVALID_FILE_ATTRIBUTES, and a directory sets
        // FILE_ATTRIBUTE_DIRECTORY; both fail the check.
        const DWORD attributes = GetFileAttributesA(path);
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            << (const char*)path;
    }
    // The announcer and all five pilots.
    EXPECT_EQ(6u, prefixes.size());
}
#endif
