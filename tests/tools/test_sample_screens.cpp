#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "gui/ReadScriptFile.h"
#include "tools/YSampleScreens.h"

namespace {

TEST(SampleScreens, LinesEndWithCrLf)
{
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"no end", "no end"},
        {"lone\rcr\n", "lone\rcr\r\n"},
        {"end\r", "end\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, YSampleScreens::WithCrLf(c.text)) << c.text;
}

#if defined(RCV_DATA_DIR)
TEST(SampleScreens, EverySectionReadsWithItsInclude)
{
    const std::string folder = RCV_DATA_DIR;
    std::ifstream in(folder + "/screens.scr", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    ASSERT_FALSE(text.empty());
    size_t lineFeeds = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ++lineFeeds;
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line feed without its carriage return at " << i;
        }
    EXPECT_GT(lineFeeds, 50u);

    struct Case {
        const char* section;
        std::vector<const char*> holds;
        bool header;  // opens with the included header
    } cases[] = {
        {"sample", {"RC Volaro sample screens", "if(1 == 1)", "endif"}, true},
        {"text", {"bstringtick(", "istring(", "rstring(", "cstring(", "\"Fonts:HUD\""}, true},
        {"shapes", {"rect(", "framerect(", "grid(", "line(", "group("}, true},
        {"images", {"img(", "imgtile(", "imgdial(", "imgscale(", "imgstretch(", "GameScreen:panel"}, true},
        {"sprites", {"anim(", "dial(", "Interface3:Compass"}, true},
        {"menu", {"makefontbutton(", "makebutton(", "makeslider(", "textradiobutton(", "textcheckbutton(", "slider(",
                  "edit(", "listbox(", "textfield(", "listctrl(", "screens.scr:menu2", "\"quit\""}, true},
        {"menu2", {"screens.scr:menu\"", "\"quit\""}, true},
        {"InterfaceGameBD", {"makebutton(", "Balloon drop", "Tunnix", "button:801(", "button:802(", "textfield:150("}, false},
        {"main", {"xprogress 90", "Loading", "config sys_map"}, false},
        {"balloondrop", {"renderframe(0, 0, 640, 480)", "cacheimages", "time(", "bombguage("}, false},
        {"celebration", {"renderframe(0, 0, 640, 480)"}, false},
        {"camera", {"cpos", "corient", "cheading", "crange", "calt", "countdown", "cping"}, false},
        {"practicepause", {"Paused"}, false},
        {"quit", {"Round over"}, false},
    };
    std::vector<char> buffer(65536);
    for (const Case& c : cases) {
        ASSERT_EQ(ScriptRead, ReadScriptSection((folder + "/screens.scr").c_str(), c.section, buffer.data(),
                                                static_cast<int>(buffer.size()), true))
            << c.section;
        const std::string script = buffer.data();
        for (const char* piece : c.holds) EXPECT_NE(std::string::npos, script.find(piece)) << c.section << ": " << piece;
        // A section starts with the included header or its own background:
        // a rectangle, a picture or the world; no comment survives.
        if (c.header) {
            EXPECT_EQ(0u, script.find("    rect(0, 0, 640, 480, 0, 0, 40)    rect(0, 0, 640, 40")) << c.section;
        } else {
            bool opens = false;
            for (const char* first : {"    rect(", "    imgstretch(", "    renderframe(", "    makefontbutton("})
                opens |= script.find(first) == 0;
            EXPECT_TRUE(opens) << c.section;
        }
        EXPECT_EQ(std::string::npos, script.find("//")) << c.section;
    }
}

TEST(SampleScreens, EveryScreenOfARoundDrawsTheWorldFirst)
{
    std::vector<char> buffer(65536);
    for (const char* section : {"preairrace", "airrace", "postairrace", "preballoondrop", "balloondrop",
                                "midballoondrop", "postballoondrop", "predogfight", "dogfight", "postdogfight",
                                "pretunnix", "tunnix", "posttunnix", "prepractice", "practice", "celebration"}) {
        ASSERT_EQ(ScriptRead, ReadScriptSection((std::string(RCV_DATA_DIR) + "/screens.scr").c_str(), section,
                                                buffer.data(), static_cast<int>(buffer.size()), true))
            << section;
        // Only the button kinds may be made before the world is drawn.
        const std::string script = buffer.data();
        const size_t world = script.find("    renderframe(0, 0, 640, 480)");
        ASSERT_NE(std::string::npos, world) << section;
        const std::string before = script.substr(0, world);
        for (const char* drawn : {"rect(", "    img", "string(", "    button"})
            EXPECT_EQ(std::string::npos, before.find(drawn)) << section << ": " << drawn;
    }
}

TEST(SampleScreens, TheMenuCommandFileIsCopiedAsItIs)
{
    std::ifstream in(std::string(RCV_DATA_DIR) + "/menu.cfg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_NE(std::string::npos, bytes.str().find("\nlayout sm menu screens.scr:menu\n"));
    EXPECT_EQ(std::string::npos, bytes.str().find('\r'));
}
#endif

}  // namespace

#if defined(RCV_DATA_DIR)
namespace {

// A box a layout item draws into, as the sample fonts draw: a line of text
// 12 pixels high in the small font, 16 in the interface font, 28 in the
// title font, and about 6, 8 and 14 pixels a character.
struct Drawn {
    std::string what;
    int left, top, right, bottom;
    bool Meets(const Drawn& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

struct FontSize {
    const char* name;
    int height, advance;
};
const FontSize kFontSizes[] = {{"Fonts:Small", 12, 6}, {"Fonts:Interface", 16, 8}, {"Fonts:Title", 28, 14}};

// A tooltip is drawn in a 12-pixel font above its button, from its left
// edge: 6 pixels a character and 4 more, its bottom 2 pixels over the top.
Drawn TooltipBox(const std::string& tip, int x, int y)
{
    return {"tooltip \"" + tip + "\"", x, y - 18, x + 6 * static_cast<int>(tip.size()) + 4, y - 2};
}

struct SectionItems {
    std::vector<Drawn> texts;     // every text the section draws
    std::vector<Drawn> tooltips;  // with the caption of the button beneath
    std::vector<Drawn> pictures;  // everything else it places, at its anchor
};

// The section as the game reads it (includes in, comments out), its items
// found one by one. Every "if" branch counts as shown.
SectionItems ReadItems(const char* section)
{
    std::vector<char> buffer(65536);
    SectionItems items;
    if (ReadScriptSection((std::string(RCV_DATA_DIR) + "/screens.scr").c_str(), section, buffer.data(),
                          static_cast<int>(buffer.size()), true) != ScriptRead) {
        ADD_FAILURE() << section;
        return items;
    }
    const std::string script = buffer.data();
    const std::regex item(R"re(([a-z]+)(?::[0-9]+)?\(((?:"[^"]*"|[^()"])*)\))re");
    const std::regex quoted(R"re("([^"]*)")re");
    FontSize font = kFontSizes[1];
    std::vector<FontSize> fonts;
    for (std::sregex_iterator it(script.begin(), script.end(), item), end; it != end; ++it) {
        const std::string name = (*it)[1];
        std::string args = (*it)[2];
        std::vector<std::string> words;
        std::string word;
        bool inQuote = false;
        for (char c : args) {
            if (c == '"') inQuote = !inQuote;
            if (c == ',' && !inQuote) {
                words.push_back(word);
                word.clear();
            } else if (c != ' ' || inQuote || !word.empty()) {
                word += c;
            }
        }
        words.push_back(word);
        auto number = [&](size_t i) { return i < words.size() ? std::atoi(words[i].c_str()) : 0; };
        auto text = [&](size_t i) {
            std::smatch m;
            return i < words.size() && std::regex_match(words[i], m, quoted) ? m[1].str() : words[0];
        };
        if (name == "font") {
            fonts.push_back(font);
            for (const FontSize& f : kFontSizes)
                if (text(0) == f.name) font = f;
        } else if (name == "endfont") {
        } else if (name == "string" || name == "cstring" || name == "rstring") {
            const std::string shown = text(0);
            const int width = font.advance * static_cast<int>(shown.size());
            const int x = number(1), y = number(2);
            const int left = name == "string" ? x : name == "cstring" ? x - width / 2 : x - width;
            items.texts.push_back({name + " \"" + shown + "\"", left, y, left + width, y + font.height});
        } else if (name == "bstring") {
            items.texts.push_back({"bstring \"" + text(0).substr(0, 20) + "...\"", number(1), number(2), number(3), number(4)});
        } else if (name == "textfield") {
            items.texts.push_back({"textfield", number(0), number(1), number(2), number(3)});
        } else if (name == "button") {
            const std::string tip = text(4);
            if (words.size() >= 5 && !tip.empty()) items.tooltips.push_back(TooltipBox(tip, number(1), number(2)));
        } else if (name != "rect" && name != "framerect" && name != "line" && name != "if" && name != "endif" &&
                   name.compare(0, 4, "make") != 0 && words.size() >= 2) {
            items.pictures.push_back({name, number(0), number(1), number(0) + 1, number(1) + 1});
        }
        // An endfont ends the block it closes: the text after it drew with the font before.
        if (name == "endfont" && !fonts.empty()) {
            font = fonts.back();
            fonts.pop_back();
        }
    }
    return items;
}

// A tooltip pops up over the top of its button: it hides no text of the
// screen, neither a score line, a description nor the caption of another
// button. The texts of "if" branches count all at once.
TEST(SampleScreens, NoTooltipHidesAText)
{
    for (const char* section : {"InterfaceGameBD", "InterfaceScores", "InterfaceSettings", "InterfaceHelp",
                                "InterfaceHowToPlay", "pause", "practicepause", "roundover", "Opponent", "celebration",
                                "options", "menu", "menu2"}) {
        const SectionItems items = ReadItems(section);
        for (const Drawn& tip : items.tooltips)
            for (const Drawn& text : items.texts)
                EXPECT_FALSE(tip.Meets(text)) << section << ": the " << tip.what << " at " << tip.left << ", "
                                              << tip.top << " over the " << text.what << " at " << text.left << ", "
                                              << text.top;
    }
}

// Over a round the middle of the view stays clear for what the player
// chases: no HUD item has its place in the middle 240 x 160 pixels of the
// screen but the reticle, which marks it where the guide aims by it (a
// race, a dogfight, practice); and the HUD's texts do not run into each
// other.
TEST(SampleScreens, TheRoundsHudKeepsTheMiddleClearAndItsTextsApart)
{
    const Drawn middle = {"the middle of the view", 200, 160, 440, 320};
    for (const char* section : {"airrace", "balloondrop", "dogfight", "tunnix", "practice"}) {
        const SectionItems items = ReadItems(section);
        bool reticle = false;
        for (const Drawn& picture : items.pictures) {
            if (picture.what == "reticle") {
                reticle = true;
                EXPECT_EQ(320, picture.left) << section;
                EXPECT_EQ(240, picture.top) << section;
                continue;
            }
            EXPECT_FALSE(picture.Meets(middle)) << section << ": " << picture.what << " at " << picture.left << ", "
                                                << picture.top;
        }
        const bool aimed = std::string(section) == "airrace" || std::string(section) == "dogfight" ||
                           std::string(section) == "practice";
        EXPECT_EQ(aimed, reticle) << section << ": the tail view's reticle";
        for (const Drawn& text : items.texts)
            EXPECT_FALSE(text.Meets(middle)) << section << ": " << text.what;
        for (size_t i = 0; i < items.texts.size(); ++i)
            for (size_t j = i + 1; j < items.texts.size(); ++j)
                EXPECT_FALSE(items.texts[i].Meets(items.texts[j]))
                    << section << ": " << items.texts[i].what << " and " << items.texts[j].what;
    }
}

}  // namespace
#endif
