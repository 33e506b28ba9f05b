// The real program, headless: a command file of aliases and bindings of 248
// to 255 characters, run from the console. Each one is kept through the
// save at the exit and the next start, or was refused when it was run:
// none is taken and then lost.
#include "InputScript.h"
#include "ProgramRun.h"

#include <string>
#include <vector>

namespace {

// "<head> \"<parts>\"" exactly `length` characters long, its parts `word`
// repeated and a last "wait" part to make up the length.
std::string LineOfLength(const std::string& head, const std::string& word, size_t length)
{
    std::string text;
    const size_t room = length - head.size() - 3;
    while (text.size() + word.size() + 1 + 7 <= room) text += word + ";";
    text += "wait ";
    text += std::string(room - text.size(), '1');
    return head + " \"" + text + "\"";
}

struct Entry {
    std::string line;
    size_t length;
};

class LongBindingProgram : public ProgramTest {
protected:
    // Whether the saved settings hold the line as it was run (with an empty
    // display name after it, or none).
    static bool Kept(const std::string& saved, const std::string& line)
    {
        return saved.find("\n" + line + "\r\n") != std::string::npos ||
               saved.find("\n" + line + " \"\"\r\n") != std::string::npos;
    }
};

}  // namespace

TEST_F(LongBindingProgram, EveryAcceptedLineOutlivesTheExitAndTheNextStart)
{
    const char* const keys = "hjklyiou";
    std::vector<Entry> entries;
    std::string file;
    for (size_t length = 248; length <= 255; ++length) {
        entries.push_back({LineOfLength("alias b" + std::to_string(length), "fire", length), length});
        entries.push_back({LineOfLength(std::string("bind ") + keys[length - 248], "use", length), length});
    }
    for (const Entry& e : entries) {
        ASSERT_EQ(e.length, e.line.size());
        file += e.line + "\n";
    }
    Write("long.cfg", file);
    InputScript in;
    in.Key(3, "F2").Type(4, "exec long.cfg").Key(5, "Return").Key(6, "F2");
    Write("in.txt", in.Text());
    ASSERT_EQ(0, RunWith("RCV_INPUT_SCRIPT=in.txt", 20).exitCode);
    const std::string first = Read("config.cfg");
    // The next start reads them back and saves them again.
    Write("in.txt", "");
    ASSERT_EQ(0, RunWith("RCV_INPUT_SCRIPT=in.txt", 5).exitCode);
    const std::string second = Read("config.cfg");
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.line.substr(0, 12) + " " + std::to_string(e.length));
        // A line the settings file holds on one line of 254 characters is kept; a
        // longer one was refused when it ran and is nowhere.
        const bool fits = e.length <= 254;
        EXPECT_EQ(fits, Kept(first, e.line));
        EXPECT_EQ(fits, Kept(second, e.line));
        if (!fits) {
            EXPECT_EQ(std::string::npos, second.find(e.line.substr(e.line.find('"')))) << "nothing of it";
        }
    }
}
