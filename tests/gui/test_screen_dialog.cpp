// Screens (background, focus walk) and the modal dialog's loop fed by posted
// messages, ending each way it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "RecordingDC.h"
#include "gui/YDialog.h"
#include "gui/YEditBox.h"
#include "gui/YScreen.h"
#include "platform/win32_window.h"

namespace {

// A resource that only reports the width and height it was made with; the tests use it as a
// background, as sound placeholders and as a tile, and SetBackground takes the screen's size from
// it (64 by 48 gives the rect 0,0,64,48).
class DialogPicture : public YResource {
public:
    DialogPicture(LONG width, LONG height) : m_width(width), m_height(height) {}
    LONG GetWidth() override { return m_width; }
    LONG GetHeight() override { return m_height; }
    LONG m_width, m_height;
};

// Counts how often it is drawn under a running dialog.
class Owner : public YWindow {
public:
    // Keeps the modal count seen at draw time, so the dialog test can tell that the owner was
    // drawn while the dialog ran on it (count 1) even though the count is back to 0 once DoModal
    // returns.
    int Draw(YDC* dc) override
    {
        ++m_draws;
        m_modalWhileDrawn = m_modal;
        return YWindow::Draw(dc);
    }
    int m_draws = 0;
    int m_modalWhileDrawn = 0;
};

// Counts calls of the step callback; each dialog case sets it back to 0 before running the loop.
int g_steps = 0;

// Ends a dialog that nothing else ended after a few steps.
void EndAfterSteps(YDialog* dialog, int)
{
    // Only the third call ends the dialog, with 99; a case whose result is 99 therefore shows that
    // no posted message ended it and that the loop made at least three steps.
    if (++g_steps >= 3) dialog->EndDialog(99);
}

// Posts to the thread's own queue with no window, which is the queue DoModal's loop reads.
void Post(UINT message, WPARAM wParam, LPARAM lParam) { PostMessageA(nullptr, message, wParam, lParam); }

// Drains the thread's queue with PM_REMOVE and returns the message kinds in order, so the caller
// can count what the dialog left behind and the next case starts with an empty queue.
std::vector<UINT> Queued()
{
    std::vector<UINT> messages;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) messages.push_back(message.message);
    return messages;
}

}  // namespace

TEST(Screen, FocusWalkStopsAtTabStopsAndWrapsAround)
{
    // Children a b c d e; b and d are no tab stops.
    struct Case {
        int focus;
        bool forward;
        int target;  // -1: none
        int focusAfter;
    };
    // Children 0..4 are a..e. For example {0, true, -1, 2} walks forward from a past b, which is
    // no tab stop, to c; {4, true, -1, 0} wraps from e to a; {1, true, -1, 2} starts on a non-stop
    // and still reaches c; {0, true, 3, 3} names d as the target and focus goes there although d
    // is no tab stop.
    const Case cases[] = {
        {0, true, -1, 2},  {2, true, -1, 4},  {4, true, -1, 0},  {0, false, -1, 4}, {2, false, -1, 0},
        {1, true, -1, 2},  {3, false, -1, 2}, {0, true, 3, 3},   {4, false, 1, 1},
    };
    for (const Case& c : cases) {
        // A new screen for each case, so neither children nor focus carry over from the previous
        // case.
        YScreen screen;
        YWindow* children[5];
        for (int i = 0; i < 5; ++i) {
            children[i] = new YWindow;
            RECT r = {i * 10, 0, i * 10 + 10, 10};
            // Children 1 and 3 (b and d) are created without the tab-stop style.
            const int style = (i == 1 || i == 3) ? 0 : YWindow::kTabStopStyle;
            children[i]->YWindow::Create(0, "", style, &r, &screen, i, 0);
        }
        children[c.focus]->SetFocus();
        // A null target asks for a walk in the given direction; a non-null target is where the
        // focus is sent.
        screen.OnNextDlgCtl(c.forward, c.target >= 0 ? children[c.target] : nullptr);
        // The streamed values name the failing case.
        EXPECT_EQ(YWindow::GetFocusWindow(), children[c.focusAfter]) << c.focus << " " << c.forward << " " << c.target;
    }
    // Alone among non-stops, the focus stays; a focus outside the screen is left alone.
    YScreen screen;
    YWindow* only = new YWindow;
    YWindow* plain = new YWindow;
    RECT r = {0, 0, 10, 10};
    only->YWindow::Create(0, "", YWindow::kTabStopStyle, &r, &screen, 1, 0);
    plain->YWindow::Create(0, "", 0, &r, &screen, 2, 0);
    only->SetFocus();
    // The only other child is no tab stop, so the walk finds no other stop and the focus stays on
    // the first child.
    screen.OnNextDlgCtl(true, nullptr);
    EXPECT_EQ(YWindow::GetFocusWindow(), only);
    // This window has no parent, so its focus lies outside the screen and OnNextDlgCtl leaves the
    // focus where it is.
    YWindow outside;
    outside.SetFocus();
    screen.OnNextDlgCtl(true, nullptr);
    EXPECT_EQ(YWindow::GetFocusWindow(), &outside);
}

TEST(Screen, TabInAnEditBoxWalksBackwards)
{
    YScreen screen;
    YEditBox* first = new YEditBox;
    YEditBox* second = new YEditBox;
    RECT r = {0, 0, 100, 20};
    first->Create(YWindow::kTabStopStyle, &r, &screen, 1);
    second->Create(YWindow::kTabStopStyle, &r, &screen, 2);
    second->SetFocus();
    // The Tab key goes to the screen while the second edit box has the focus, and the focus ends
    // on the first one.
    screen.HandleMessage(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(YWindow::GetFocusWindow(), first);
}

TEST(Screen, BackgroundFromTheScreenSourceDirectlyOrAFrame)
{
    struct Case {
        bool image;
        bool screenSource;
        size_t framed, rectangles, resources;
    };
    // With an image, exactly one resource is drawn, with the screen source as its source (nullptr
    // when none is set); without one, two framed rectangles and one filled rectangle are drawn.
    const Case cases[] = {{true, false, 0, 0, 1}, {true, true, 0, 0, 1}, {false, false, 2, 1, 0}};
    for (const Case& c : cases) {
        YScreen screen;
        RECT rect = {10, 10, 50, 40};
        screen.Create(0, "", 0, &rect, nullptr, 0, 0);
        DialogPicture image(40, 30);
        if (c.image) screen.SetBackground(&image);
        RecordingDC source;
        // The screen source is set for all windows at once, so it is cleared again right after the
        // draw to keep later cases and tests from seeing it.
        YWindow::SetScreenSource(c.screenSource ? &source : nullptr);
        RecordingDC dc;
        screen.Draw(&dc);
        YWindow::SetScreenSource(nullptr);
        EXPECT_EQ(dc.m_framed.size(), c.framed);
        EXPECT_EQ(dc.m_rectangles.size(), c.rectangles);
        ASSERT_EQ(dc.m_resources.size(), c.resources);
        if (c.image) {
            EXPECT_EQ(dc.m_resources[0].resource, &image);
            EXPECT_EQ(dc.m_resources[0].source, c.screenSource ? &source : nullptr);
            EXPECT_TRUE(SameRect(dc.m_resources[0].where, RECT{10, 10, 50, 40}));
        } else {
            // A two-pixel frame round an empty rectangle.
            EXPECT_TRUE(SameRect(dc.m_framed[0], RECT{10, 10, 50, 40}));
            // The frame steps in one pixel at a time: 10,10,50,40, then 11,11,49,39, and the fill
            // starts one pixel further in at 12,12,48,38.
            EXPECT_TRUE(SameRect(dc.m_framed[1], RECT{11, 11, 49, 39}));
            EXPECT_TRUE(SameRect(dc.m_rectangles[0], RECT{12, 12, 48, 38}));
        }
        // Release runs while the stack image is still alive, since the screen holds a pointer to
        // it.
        screen.Release();  // the image is the test's
    }
}

TEST(Screen, SoundsTakeTheirIndexesAndTheBackgroundItsSize)
{
    // Clears the resource catalog for all windows, so the indexes below come only from what the
    // screen is given.
    YWindow::SetResourceCatalog(nullptr);
    YScreen screen;
    // The first background goes when the second takes its place.
    DialogPicture* first = new DialogPicture(64, 48);
    DialogPicture second(32, 32), click(1, 1), other(1, 1);
    // No resources yet, so there is no background index.
    EXPECT_EQ(screen.GetBackgroundIndex(), -1);
    screen.SetBackground(first);
    EXPECT_EQ(screen.GetBackgroundIndex(), 0);
    EXPECT_TRUE(SameRect(screen.Rect(), RECT{0, 0, 64, 48}));
    screen.SetSounds(&click, &other);
    // The background holds index 0, so the two sounds take 1 and 2.
    EXPECT_EQ(screen.GetClickSoundIndex(), 1);
    EXPECT_EQ(screen.GetSecondSoundIndex(), 2);
    EXPECT_EQ(screen.GetResourceAt(2), &other);
    // A second background replaces the first in place.
    screen.SetBackground(&second);
    // The new background takes index 0 and the count stays at 3, so the sound indexes are
    // unchanged.
    EXPECT_EQ(screen.GetResourceAt(0), &second);
    EXPECT_EQ(screen.GetResourceCount(), 3);
    // The lent sounds are cleared, not handed back, on release.
    screen.Release();
    // After release the sound indexes are back to -1 and no resources are counted.
    EXPECT_EQ(screen.GetClickSoundIndex(), -1);
    EXPECT_EQ(screen.GetResourceCount(), 0);
}

TEST(DialogLoop, PostedMessagesEndItEachWayItCanEnd)
{
    struct Case {
        const char* name;
        std::vector<MSG> posted;
        bool editFocused;
        int result;
        int leftInQueue;
    };
    auto msg = [](UINT message, WPARAM w, LPARAM l) {
        MSG m = {};
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        return m;
    };
    // The buttons span x from id*20-10 to id*20+10 and y from 10 to 20, so x 15, 35 and 55 at y 15
    // land on ids 1, 2 and 3.
    const LPARAM one = MAKELPARAM(15, 15), two = MAKELPARAM(35, 15), three = MAKELPARAM(55, 15);
    // result is DoModal's answer: 99 means the step callback ended the loop and -1 a quit message.
    // leftInQueue counts what is still queued afterwards; for the click on id 2 the dialog ends on
    // button-up, so the 'A' key stays queued, and on quit both the quit and the Enter key remain.
    const Case cases[] = {
        {"Enter", {msg(WM_KEYDOWN, VK_RETURN, 1)}, false, 1, 1},  // its character stays queued
        {"Escape", {msg(WM_KEYDOWN, VK_ESCAPE, 1)}, false, 2, 1},
        {"Enter in a focused edit box", {msg(WM_KEYDOWN, VK_RETURN, 1)}, true, 1, 1},
        {"click on id 1", {msg(WM_LBUTTONDOWN, 0, one), msg(WM_LBUTTONUP, 0, one)}, false, 1, 0},
        {"click on id 2", {msg(WM_LBUTTONDOWN, 0, two), msg(WM_LBUTTONUP, 0, two), msg(WM_KEYDOWN, 'A', 1)}, false, 2,
         1},
        {"click on id 3 only notifies", {msg(WM_LBUTTONDOWN, 0, three), msg(WM_LBUTTONUP, 0, three)}, false, 99, 0},
        {"a plain key", {msg(WM_KEYDOWN, 'A', 1)}, false, 99, 0},
        {"nothing: the step ends it", {}, false, 99, 0},
        {"quit", {msg(WM_QUIT, 0, 0), msg(WM_KEYDOWN, VK_RETURN, 1)}, false, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the platform's window state before and after each case, so focus and windows from
        // one case cannot reach the next.
        platform::ResetWindows();
        g_steps = 0;
        Owner owner;
        YDialog* dialog = new YDialog;
        RECT rect = {0, 0, 100, 40};
        dialog->YWindow::Create(0, "", 0, &rect, &owner, 0, 0);
        for (int id = 1; id <= 3; ++id) {
            YWindow* button = new YWindow;
            RECT r = {id * 20 - 10, 10, id * 20 + 10, 20};
            button->YWindow::Create(0, "", 0, &r, dialog, id, 0);
        }
        YEditBox* edit = new YEditBox;
        RECT er = {0, 25, 100, 40};
        // The edit box lies below the buttons (y 25 to 40), so none of the clicks at y 15 reach
        // it.
        edit->Create(0, &er, dialog, 7);
        if (c.editFocused) edit->SetFocus();
        else dialog->SetFocus();
        dialog->SetStepCallback(EndAfterSteps);
        for (const MSG& m : c.posted) {
            // WM_QUIT is posted through PostQuitMessage with the case's wParam as its exit code.
            if (m.message == WM_QUIT) PostQuitMessage(static_cast<int>(m.wParam));
            else Post(m.message, m.wParam, m.lParam);
        }
        EXPECT_EQ(dialog->DoModal(nullptr), c.result);
        // Whatever ended the loop, the dialog is no longer modal, no window has the focus and the
        // owner's modal count is back to 0.
        EXPECT_FALSE(dialog->IsModal());
        EXPECT_EQ(YWindow::GetFocusWindow(), nullptr);
        EXPECT_EQ(owner.m_modal, 0);
        // These checks apply only to the cases where the step callback ended the dialog.
        if (c.result == 99) {
            EXPECT_EQ(g_steps, 3);
            EXPECT_GE(owner.m_draws, 3);  // the owner is drawn in every pass
            EXPECT_EQ(owner.m_modalWhileDrawn, 1);
        }
        // A quit message is there again for the loop outside.
        std::vector<UINT> left = Queued();
        EXPECT_EQ(static_cast<int>(left.size()), c.leftInQueue);
        // Exactly one quit message is left in the quit case and none in any other.
        EXPECT_EQ(std::count(left.begin(), left.end(), static_cast<UINT>(WM_QUIT)), c.result == -1 ? 1 : 0);
        platform::ResetWindows();
    }
}

namespace {

// Draws its first resource over itself, from whatever source is current.
class Tile : public YWindow {
public:
    // Draws resource 0 into its own rect, so the recorded draw shows both the rect it was
    // displaced to and the source that was current.
    void DrawBackground(YDC* dc) override { DrawResource(dc, &m_rect, 0); }
};

}  // namespace

TEST(DialogDraw, FromItsOwnSourceDisplacedByItsOffset)
{
    RecordingDC shared, own, backgroundSource, target;
    // The shared source is made current for all windows; the dialog's own source must be swapped
    // in only for its draw and the shared one made current again.
    YWindow::SetDefaultSource(&shared);
    DialogPicture back(100, 40), tile(10, 10);
    {
        YDialog dialog;
        RECT rect = {20, 30, 120, 70};
        dialog.Create(0, "", 0, &rect, nullptr, 0, 0);
        dialog.AddResource(&back, false);
        Tile* child = new Tile;
        RECT r = {5, 5, 15, 15};
        child->YWindow::Create(0, "", 0, &r, &dialog, 1, 0);
        child->AddResource(&tile, false);
        dialog.SetSource(&own);
        // With offset 3,-2 the dialog rect 20,30,120,70 is drawn at 23,28,123,68. The child's rect
        // 5,5,15,15 becomes 25,35,35,45 in screen terms, so it is drawn at 28,33,38,43.
        dialog.SetOffset(3, -2);
        dialog.Draw(&target);
        // Drawn displaced, the background directly, the child from the own source.
        ASSERT_EQ(target.m_resources.size(), 2u);
        EXPECT_EQ(target.m_resources[0].resource, &back);
        // The dialog's background is drawn with no source, while the child is drawn from the
        // dialog's own source.
        EXPECT_EQ(target.m_resources[0].source, nullptr);
        EXPECT_TRUE(SameRect(target.m_resources[0].where, RECT{23, 28, 123, 68}));
        EXPECT_EQ(target.m_resources[1].source, &own);
        EXPECT_TRUE(SameRect(target.m_resources[1].where, RECT{28, 33, 38, 43}));
        // Then back in place, with the shared source current again.
        EXPECT_TRUE(SameRect(dialog.Rect(), rect));
        // After drawing, both rects are back where they were and the default source is the shared
        // one again.
        EXPECT_TRUE(SameRect(child->Rect(), RECT{25, 35, 35, 45}));
        EXPECT_EQ(YWindow::GetDefaultSource(), &shared);

        // A prepared background is drawn from its own context.
        EXPECT_EQ(dialog.SetBackgroundSource(&backgroundSource), 1);
        ASSERT_EQ(backgroundSource.m_resources.size(), 1u);
        EXPECT_TRUE(SameRect(backgroundSource.m_resources[0].where, RECT{0, 0, 100, 40}));
        RecordingDC again;
        dialog.SetOffset(0, 0);
        dialog.Draw(&again);
        ASSERT_FALSE(again.m_resources.empty());
        // Once prepared, the background's draw names that context as its source.
        EXPECT_EQ(again.m_resources[0].source, &backgroundSource);
        RECT bounds;
        back.GetBounds(bounds);
        EXPECT_TRUE(SameRect(bounds, RECT{0, 0, 100, 40}));
        // The pictures carry no names: the windows hand nothing back.
    }
    // Clears the default source for all windows, since the recording contexts go away with this
    // test.
    YWindow::SetDefaultSource(nullptr);
}
