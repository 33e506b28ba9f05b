// A message box's text is broken into lines as Windows breaks it: the
// window system's box does not wrap, and a long message ran off the screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/backend/Backend.h"

namespace {
TEST(MessageBoxText, LongLinesBreakAtSpacesAndKeepEveryWord)
{
    const std::string save =
        "[YGameObjects::SaveConfig] Could not save to config.cfg: it could not be read at start, and is kept as it was.";
    struct Row {
        std::string text;
        size_t width;
        std::string wrapped;
    } rows[] = {
        {"", 60, ""},
        {"short", 60, "short"},
        {"one two three", 7, "one two\nthree"},
        {"one two three", 3, "one\ntwo\nthree"},
        // A word longer than the line stands alone, whole.
        {"a config.cfg.tmp b", 5, "a\nconfig.cfg.tmp\nb"},
        // The text's own breaks stay, and each of its lines is filled anew.
        {"aa bb\ncc dd ee\n", 5, "aa bb\ncc dd\nee\n"},
        {"x\n\ny", 60, "x\n\ny"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(platform::WrapMessageText(row.text, row.width), row.wrapped);
    }
    // The save's message: every line within 60 characters, the words as they were.
    const std::string wrapped = platform::WrapMessageText(save);
    std::istringstream lines(wrapped);
    std::string line, joined;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 60u) << line;
        joined += (count++ ? " " : "") + line;
    }
    EXPECT_GE(count, 2);
    EXPECT_EQ(joined, save);
}
}  // namespace
