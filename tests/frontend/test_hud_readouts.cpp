// The number readouts: clock, scores, laps, places and the countdown, read
// back by the colour of each digit image.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "frontend/YLayoutItemLap.h"
#include "frontend/YLayoutItemTime.h"
#include "world/YAirRaceRules.h"

namespace {

class HudReadouts : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Items read the clock and the game mode through the engine's rules, so pointing them at
        // the fixture's own rules lets each test set the seconds left directly.
        e->m_rules = &m_rules;
    }
    std::string Text()
    {
        std::string text;
        // Each digit found on the target becomes its character, in the order Digits() gives them.
        // The colon or slash is not a digit image, so 2:05 reads back as "205".
        for (auto& d : Digits()) text += static_cast<char>('0' + d.first);
        return text;
    }
};

}  // namespace

TEST_F(HudReadouts, ClockTextsAndPenPositions)
{
    struct Row {
        int seconds;
        int colon;
        const char* text;
    };
    // With the colon flag, a time under a minute keeps the colon and drops the minutes (7 gives
    // ":07"). Without it, only the seconds show (7 gives "7"). From a minute up, the minutes and
    // colon show either way. A negative time gives an empty text.
    const Row rows[] = {{125, 0, "2:05"}, {600, 0, "10:00"}, {60, 1, "1:00"}, {7, 1, ":07"}, {7, 0, "7"},
                        {0, 1, ":00"},    {0, 0, "0"},       {59, 1, ":59"},  {-1, 1, ""}};
    for (const Row& r : rows) EXPECT_EQ(r.text, std::string(YLayoutItemTime::FormatTime(r.seconds, r.colon != 0)));

    AddDigits("Interface2:Colon");
    YLayoutItem* clock = Item("time", {"100", "50", "0"});
    m_rules.m_secondsLeft = 125;
    DrawOnce(clock);
    const auto d = Digits();
    ASSERT_EQ(3u, d.size());
    // Pen at (100, 50): the "2" lands at 100, then the pen moves 23 to 123. The colon is drawn at
    // 123 - 7 = 116, two rows up, and moves the pen 10 to 133 for the "0". The "5" lands 23
    // further at 156.
    EXPECT_EQ((std::pair<int, Spot>{2, {100, 50}}), d[0]);
    EXPECT_EQ((std::pair<int, Spot>{0, {133, 50}}), d[1]);
    EXPECT_EQ((std::pair<int, Spot>{5, {156, 50}}), d[2]);
    EXPECT_EQ(Spots({{116, 48}}), Where(kEleventh)) << "the colon 7 left of the pen, 2 up";

    // A negative time formats to nothing, so neither digits nor the colon are drawn.
    m_rules.m_secondsLeft = -5;
    DrawOnce(clock);
    EXPECT_TRUE(Digits().empty());
    EXPECT_TRUE(Where(kEleventh).empty());
}

// The layout makes its gauge pictures through the context it draws with,
// binding each in turn and then the context's own surface again: a context
// that owns its surface keeps it, and the clock drawn next lands on it.
TEST_F(HudReadouts, AClockDrawnThroughAContextThatOwnsItsSurfaceLandsOnIt)
{
    AddDigits("Interface2:Colon");
    YLayoutItem* clock = Item("time", {"100", "50", "0"});
    m_rules.m_secondsLeft = 125;
    YDXSurface* own = new YDXSurface("Owned");
    YSurfaceDC owning(own, 1);
    ASSERT_EQ(1, owning.Create(640, 480, &m_display));
    // The fixture reads pixels back from m_target, so it must point at the owned surface before
    // clearing and drawing. It is set back to the fixture's own target at the end.
    m_target = own;
    Clear();
    m_layout->Draw(&owning);
    ASSERT_EQ(own, owning.GetSurface());
    EXPECT_EQ(640u, own->GetWidth());
    clock->Draw(&owning);
    const auto d = Digits();
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ((std::pair<int, Spot>{2, {100, 50}}), d[0]);
    EXPECT_EQ((std::pair<int, Spot>{5, {156, 50}}), d[2]);
    m_target = m_ownTarget.get();
}

TEST_F(HudReadouts, ScoresGrowRightAndLeft)
{
    AddDigits("Interface2:Colon");
    const COLORREF title = RGB(0, 0, 248);
    Add("Interface2:Score", title);
    YPlane opponent;
    // The "oppscore" item reads the opponent through the engine, so a local plane stands in the
    // slot for this test.
    e->m_opponentPlane = &opponent;
    struct Row {
        const char* keyword;
        int score;
        Spots digits;
        Spot title;
    };
    const Row rows[] = {
        {"score", 0, {{53, 20}}, {10, 25}},
        {"score", 1234, {{53, 20}, {76, 20}, {99, 20}, {122, 20}}, {10, 25}},
        {"oppscore", 1234, {{171, 20}, {194, 20}, {217, 20}, {240, 20}}, {270, 25}},
    };
    for (const Row& r : rows) {
        // A keyword starting with 'o' is the opponent's readout, placed at x 300 instead of 10.
        const bool opp = r.keyword[0] == 'o';
        YLayoutItem* item = Item(r.keyword, {opp ? "300" : "10", "20"});
        (opp ? opponent : *m_plane).m_score = r.score;
        DrawOnce(item);
        Spots at;
        for (auto& d : Digits()) at.push_back(d.second);
        // The player's score starts its digits 43 to the right of the pen and its title 5 rows
        // down. The opponent's score sets its title 30 left of the pen (270), and its digits step
        // 23 leftwards from it: 240, 217, 194, 171.
        EXPECT_EQ(r.digits, at) << r.keyword << " " << r.score;
        CString expected;
        expected.Format("%d", r.score);
        EXPECT_EQ(std::string(expected), Text());
        EXPECT_EQ(Spots({r.title}), Where(title));
    }
    // A negative score: its sign shows as the digit 0.
    m_plane->m_score = -3;
    DrawOnce(Item("score", {"10", "20"}));
    EXPECT_EQ("03", Text());
}

TEST_F(HudReadouts, LapsInAndOutOfTheAirRace)
{
    AddDigits("FontImages:Slash");
    YAirRaceRules race;
    race.m_mode = YGameRules::ModeAirRace;
    race.m_laps = 3;
    YPlane opponent;
    opponent.m_lap = 1;
    m_plane->m_lap = 2;
    struct Row {
        YGameRules* rules;
        const char* keyword;
        bool withOpponent;
        std::string text;
    };
    // Outside the air race the lap readout shows the lap over a total of 0, so row three reads
    // "20".
    m_rules.m_mode = YGameRules::ModeDogfight;
    const Row rows[] = {
        {&race, "lap", true, "23"},         // 2/3
        {&race, "opplap", true, "13"},      // 1/3
        {&m_rules, "lap", true, "20"},      // outside the race: L/0
        {&race, "opplap", false, ""},       // no opponent: nothing
    };
    for (const Row& r : rows) {
        e->m_rules = r.rules;
        e->m_opponentPlane = r.withOpponent ? &opponent : nullptr;
        YLayoutItem* item = Item(r.keyword, {"40", "60"});
        DrawOnce(item);
        EXPECT_EQ(r.text, Text()) << r.keyword;
        if (!r.text.empty()) {
            // With the pen at 40, the lap digit sits at 40, the slash at 65 and the total at 80.
            EXPECT_EQ(Spots({{65, 60}}), Where(kEleventh));
            EXPECT_EQ((Spot{40, 60}), Digits()[0].second);
            EXPECT_EQ((Spot{80, 60}), Digits()[1].second);
        }
    }
    // A lap without a digit image draws no digit and reads past no image.
    e->m_rules = &race;
    e->m_opponentPlane = nullptr;
    // Lap 12 and lap -1 have no single digit image, so only the race's total of 3 is drawn.
    m_plane->m_lap = 12;
    DrawOnce(Item("lap", {"40", "60"}));
    EXPECT_EQ("3", Text());
    m_plane->m_lap = -1;
    DrawOnce(Item("lap", {"40", "60"}));
    EXPECT_EQ("3", Text());
}

TEST_F(HudReadouts, PlacesAndTheSilentCountdown)
{
    const COLORREF first = RGB(248, 0, 0), second = RGB(0, 248, 0);
    Add("FontImages:1st", first);
    Add("FontImages:2nd", second);
    AddDigits("FontImages:Slash");
    YPlane opponent;
    e->m_opponentPlane = &opponent;
    struct Row {
        const char* keyword;
        int place;
        Spots first, second;
    };
    // Places 1 and 2 draw their own image at the pen, and any other place draws nothing. The
    // opponent's place lands 40 left of the pen, at 60.
    const Row rows[] = {
        {"place", 1, {{100, 10}}, {}},   {"place", 2, {}, {{100, 10}}}, {"place", 0, {}, {}},
        {"place", 3, {}, {}},            {"oppplace", 1, {{60, 10}}, {}}, {"oppplace", 2, {}, {{60, 10}}},
    };
    for (const Row& r : rows) {
        (r.keyword[0] == 'o' ? opponent : *m_plane).m_place = r.place;
        DrawOnce(Item(r.keyword, {"100", "10"}));
        EXPECT_EQ(r.first, Where(first)) << r.keyword << r.place;
        EXPECT_EQ(r.second, Where(second)) << r.keyword << r.place;
    }
    YLayoutItem* countdown = Item("countdown", {"100", "10"});
    m_rules.m_secondsLeft = 30;
    DrawOnce(countdown);
    EXPECT_TRUE(Digits().empty());
    // The countdown draws no digits here, and the layout's log of requested images holds the slash
    // exactly once.
    EXPECT_EQ(1, std::count(m_layout->m_asked.begin(), m_layout->m_asked.end(), "FontImages:Slash"));
}
