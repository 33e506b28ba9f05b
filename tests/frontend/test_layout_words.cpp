// The word splitter of the layout expressions, and the sign and rest it gives
// both the game layout's and the setup screen's resolvers.
#include <gtest/gtest.h>

#include <string>

#include "frontend/YAppLayout.h"
#include "frontend/YLayoutGameSetup.h"
#include "frontend/YLayoutWords.h"

TEST(LayoutWords, HeadSignNextAndRest)
{
    const struct {
        const char* text;
        const char* head;  // null: none
        int sign;
        const char* next;  // null: none
        const char* rest;  // after the head and the next word
    } cases[] = {
        {"xr", "xr", 1, nullptr, ""},
        {"-xr 5", "xr", -1, "5", ""},
        {"str  name 3 4", "str", 1, "name", "3 4"},
        {"  lead trail  ", "lead", 1, "trail", " "},
        {"-", "", -1, nullptr, ""},
        {"--7", "-7", -1, nullptr, ""},
        {"", nullptr, 1, nullptr, ""},
        {"   ", nullptr, 1, nullptr, ""},
        {nullptr, nullptr, 1, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? std::string("'") + c.text + "'" : "null");
        YLayoutWords words(c.text);
        int sign = 0;
        const char* head = words.Head(sign);
        EXPECT_EQ(c.sign, sign);
        if (!c.head) {
            EXPECT_EQ(nullptr, head);
            continue;
        }
        ASSERT_NE(nullptr, head);
        EXPECT_STREQ(c.head, head);
        const char* next = words.Next();
        if (c.next) EXPECT_STREQ(c.next, next);
        else EXPECT_EQ(nullptr, next);
        EXPECT_STREQ(c.rest, words.Rest());
    }
}

TEST(LayoutWords, TwoSplittersDoNotShareAPosition)
{
    YLayoutWords outer("a b c");
    int sign = 0;
    EXPECT_STREQ("a", outer.Head(sign));
    YLayoutWords inner("x y");
    EXPECT_STREQ("x", inner.First());
    EXPECT_STREQ("b", outer.Next());
    EXPECT_STREQ("y", inner.Next());
    EXPECT_STREQ("c", outer.Rest());
}

// Numbers and their sums read alike through both layouts: a leading '-'
// negates the whole sum, each following word adds.
TEST(LayoutWords, BothResolversSignTheWholeSumAndAddTheRest)
{
    YAppLayout game;
    YLayoutGameSetup setup;
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},  {"-7", -7},   {"3 4 -5", 2}, {"-3 4", -7}, {"-3 -4", 1},
        {"", 0},     {"   ", 0},   {"-", 0},      {"- 5", -5},  {"1 2 3 4 5", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(c.value, game.ResolveValue(c.text, nullptr, nullptr));
        EXPECT_EQ(c.value, setup.ResolveValue(c.text, nullptr, nullptr));
    }
    // The setup screen's "xr" is its width (0 without a group or surface)
    // plus the rest; the game layout's is the fixed 640 alone.
    EXPECT_EQ(-10, setup.ResolveValue("xr -10", nullptr, nullptr));
    EXPECT_EQ(10, setup.ResolveValue("-xr -10", nullptr, nullptr));
    EXPECT_EQ(640, game.ResolveValue("xr -10", nullptr, nullptr));
    EXPECT_EQ(-640, game.ResolveValue("-xr -10", nullptr, nullptr));
}

// Each word after the first is resolved one level deeper; a script line of
// many words stops at the nesting limit in both layouts rather than
// recursing (and copying the rest of the line) once a word.
TEST(LayoutWords, ALongSumStopsAtTheNestingLimitInBothLayouts)
{
    YAppLayout game;
    YLayoutGameSetup setup;
    std::string ones;
    for (int i = 0; i < 200000; ++i) ones += "1 ";
    EXPECT_EQ(YAppLayout::kMaxResolveDepth, game.ResolveValue(ones.c_str(), nullptr, nullptr));
    EXPECT_EQ(YAppLayout::kMaxResolveDepth, setup.ResolveValue(ones.c_str(), nullptr, nullptr));
    // Below the limit every word counts, and the depth is given back.
    EXPECT_EQ(10, setup.ResolveValue("1 1 1 1 1 1 1 1 1 1", nullptr, nullptr));
    EXPECT_EQ(-3, setup.ResolveValue("-xr 1 2", nullptr, nullptr));
}
