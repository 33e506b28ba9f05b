// The file dialog: headless it answers from its list; in a window a person
// types the path on a line (Enter accepts, Escape cancels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/mfc.h"

namespace {
using platform::BackendEvent;

// Builds a key press that carries only a virtual-key code, such as VK_RETURN or VK_ESCAPE.
BackendEvent Key(int key)
{
    BackendEvent e;
    e.kind = BackendEvent::KeyDown;
    e.key = key;
    return e;
}

// Each character becomes its own Text event holding that one character in text[0], so typing a
// 300-character string queues 300 events.
std::vector<BackendEvent> Typed(const std::string& text)
{
    std::vector<BackendEvent> events;
    for (char c : text) {
        BackendEvent e;
        e.kind = BackendEvent::Text;
        e.text[0] = c;
        events.push_back(e);
    }
    return events;
}

class FileDialog : public ::testing::Test {
protected:
    // The answer list is emptied before and after every test, so answers queued by one test never
    // reach the next one.
    void SetUp() override { CFileDialog::SetAnswers(""); }
    void TearDown() override { CFileDialog::SetAnswers(""); }
};
}  // namespace

TEST_F(FileDialog, AnswersComeFromTheListThenTheDialogIsCancelled)
{
    // Answers are separated by ";;", which gives two answers here. The first DoModal takes
    // "models\tree.fmf", the second takes "textures/a.ytx", and the third finds the list used up.
    CFileDialog::SetAnswers("models\\tree.fmf;;textures/a.ytx");
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Models|*.fmf||");
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_STREQ("models\\tree.fmf", dialog.GetPathName());
    EXPECT_STREQ("tree.fmf", dialog.GetFileName());
    EXPECT_STREQ("fmf", dialog.GetFileExt());
    ASSERT_EQ(IDOK, dialog.DoModal());
    // The second answer uses a forward slash, and the file name still splits off after it.
    EXPECT_STREQ("a.ytx", dialog.GetFileName());
    // An empty list cancels the dialog and leaves an empty path. GetOpenings counts every DoModal,
    // including the cancelled one, which makes three.
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_STREQ("", dialog.GetPathName());
    EXPECT_EQ(3, CFileDialog::GetOpenings());
}

TEST_F(FileDialog, APersonTypesThePathOnALine)
{
    const BackendEvent enter = Key(VK_RETURN), escape = Key(VK_ESCAPE), back = Key(VK_BACK);
    BackendEvent close;
    close.kind = BackendEvent::Close;
    BackendEvent control;
    control.kind = BackendEvent::Text;
    // A tab arrives as a Text event. The "control characters" case expects TypePath to drop it and
    // keep only "a".
    control.text[0] = '\t';
    struct Case {
        const char* name;
        std::vector<BackendEvent> events;
        bool accepted;
        std::string path;
    };
    auto join = [](std::vector<std::vector<BackendEvent>> parts) {
        std::vector<BackendEvent> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Typing 300 characters leaves only the first 259 on the line.
    const std::string longPath(300, 'a');
    const Case cases[] = {
        {"typed", join({Typed("models\\tree.fmf"), {enter}}), true, "models\\tree.fmf"},
        {"backspace", join({Typed("ab"), {back}, Typed("c"), {enter}}), true, "ac"},
        {"backspace on nothing", join({{back, back}, Typed("x"), {enter}}), true, "x"},
        {"escape", join({Typed("tree.fmf"), {escape}, Typed("more"), {enter}}), false, ""},
        {"enter on an empty line waits", join({{enter}, Typed("a.bmp"), {enter}}), true, "a.bmp"},
        {"control characters are not typed", join({{control}, Typed("a"), {enter}}), true, "a"},
        {"the line holds 259 characters", join({Typed(longPath), {enter}}), true, longPath.substr(0, 259)},
        {"no answer: cancelled", Typed("abc"), false, ""},
    };
    // Each case gets its own backend and window, so events left queued by one case cannot reach
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::HeadlessBackend backend;
        ASSERT_TRUE(backend.OpenWindow("RC Volaro", 640, 480, false));
        // Every event is queued before TypePath runs, and TypePath reads them from the backend. In
        // the "no answer" case the queue runs out without an Enter, so TypePath returns false.
        for (const BackendEvent& e : c.events) backend.PushEvent(e);
        CString path;
        EXPECT_EQ(c.accepted, CFileDialog::TypePath(backend, "Open: Models", path));
        // The path is checked on cancel too, where it must be empty.
        EXPECT_EQ(c.path, std::string(static_cast<const char*>(path)));
        // The prompt was shown.
        ASSERT_NE(nullptr, backend.LastFrame());
        // The last frame is as wide as the 640-pixel window, which shows that the prompt was drawn
        // into it.
        EXPECT_EQ(640, backend.LastFrame()->width);
    }

    // The window's close cancels and stays queued for the program.
    platform::HeadlessBackend backend;
    ASSERT_TRUE(backend.OpenWindow("RC Volaro", 640, 480, false));
    for (const BackendEvent& e : join({Typed("ab"), {close}})) backend.PushEvent(e);
    CString path;
    // The close cancels the line even after "ab" was typed.
    EXPECT_FALSE(CFileDialog::TypePath(backend, "Open", path));
    BackendEvent next;
    // TypePath leaves the Close event queued, so the program's own loop still sees it.
    ASSERT_TRUE(backend.PollEvent(next));
    EXPECT_EQ(BackendEvent::Close, next.kind);
}

TEST_F(FileDialog, TheLineShowsThePromptAndTheTypedText)
{
    platform::HeadlessBackend backend;
    ASSERT_TRUE(backend.OpenWindow("RC Volaro", 640, 480, false));
    for (const BackendEvent& e : Typed("abc")) backend.PushEvent(e);
    CString path;
    // There is no Enter, so the dialog is cancelled, but the last frame shown still holds the
    // prompt and the three typed characters.
    EXPECT_FALSE(CFileDialog::TypePath(backend, "Open: Models", path));
    const platform::HeadlessBackend::Frame* frame = backend.LastFrame();
    ASSERT_NE(nullptr, frame);
    // Prompt in white, the typed text and its caret in yellow on the black line.
    auto count = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += frame->At(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(40, 196, 400, 214, 0xFFFFFF), 20);
    // "abc_": four characters of 12 pixels; nothing typed beyond them.
    EXPECT_GT(count(40, 240, 88, 258, 0xFFFF80), 20);
    // No yellow appears from x = 100 onward. That region starts past the 48 pixels of "abc_" that
    // begin at x = 40.
    EXPECT_EQ(0, count(100, 240, 600, 258, 0xFFFF80));
    EXPECT_EQ(0u, frame->At(300, 250));
}
