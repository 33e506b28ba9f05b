// The real program, headless, as a newcomer meets the guide: Help names the
// keys as bound, so a key changed in Settings shows there at once; in a
// round the radar's blips stand apart, and each V shows the name of the view
// the camera glides to, which goes once the glide is over.
#include "FrameBmp.h"
#include "InputScript.h"
#include "ProgramRun.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
const int kGuideDumpEvery = 5;  // frames dumped: every fifth one
const int kGuideStepMs = 100;  // "Get ready" lasts 100 frames, a glide 10 to 20
const uint32_t kGuideText = Rgb(255, 255, 255);

// Columns of a box holding text-coloured pixels: the drawn text's extent.
struct GuideInk {
    int left = -1, right = -1, count = 0;
    bool operator==(const GuideInk& o) const { return left == o.left && right == o.right && count == o.count; }
};
GuideInk GuideInkOf(const Frame& f, int left, int top, int right, int bottom)
{
    GuideInk ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!Near(f.At(x, y), kGuideText)) continue;
            ++ink.count;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
        }
    return ink;
}
bool GuideSameBox(const Frame& a, const Frame& b, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// Help's rows, in the small font from y 176, 14 pixels apart; the keys
// end at x 254.
struct GuideHelpRow {
    const char* command;
    int top;
    bool rebound;
};
const GuideHelpRow kGuideHelpRows[] = {
    {"tleft / tright", 176, true}, {"ldown / lup", 190, true}, {"throttle", 204, false},
    {"fire", 232, false},          {"view", 260, false},       {"escape", 302, false},
};

// The radar's objective blips (yellow squares, the highlight purple) round
// (540, 378), out to 56 pixels (the rim's arrowhead lies beyond): each
// patch of their colours, its middle and its size.
struct GuidePatch {
    int x, y, width, height;
};
std::vector<GuidePatch> GuideBlips(const Frame& f)
{
    const int cx = 540, cy = 378, reach = 66;
    std::set<std::pair<int, int>> lit;
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= reach * reach &&
                (Near(f.At(x, y), Rgb(247, 238, 72)) || Near(f.At(x, y), Rgb(237, 77, 164))))
                lit.insert({x, y});
    std::vector<GuidePatch> patches;
    while (!lit.empty()) {
        std::vector<std::pair<int, int>> todo{*lit.begin()};
        lit.erase(lit.begin());
        int left = 640, right = -1, top = 480, bottom = -1;
        while (!todo.empty()) {
            const std::pair<int, int> p = todo.back();
            todo.pop_back();
            left = std::min(left, p.first), right = std::max(right, p.first);
            top = std::min(top, p.second), bottom = std::max(bottom, p.second);
            for (const std::pair<int, int>& q : {std::make_pair(p.first + 1, p.second),
                                                std::make_pair(p.first - 1, p.second),
                                                std::make_pair(p.first, p.second + 1),
                                                std::make_pair(p.first, p.second - 1)})
                if (lit.erase(q)) todo.push_back(q);
        }
        const GuidePatch patch = {(left + right) / 2, (top + bottom) / 2, right - left + 1, bottom - top + 1};
        if ((patch.x - cx) * (patch.x - cx) + (patch.y - cy) * (patch.y - cy) <= 56 * 56) patches.push_back(patch);
    }
    return patches;
}

// The view's name over the middle of the round's view.
const int kGuideNameLeft = 200, kGuideNameTop = 140, kGuideNameRight = 440, kGuideNameBottom = 170;

class GuideProgram : public ProgramTest {
protected:
    Frame FrameAt(int number) const { return ReadDumpedFrame(m_dir / "frames", number); }
};
}  // namespace

TEST_F(GuideProgram, HelpShowsTheKeysAsBoundTheRadarSeparatesAndEachViewShowsItsName)
{
    // Help, Back; Settings: Turn left's key (470, 342) takes J, Nose up's
    // (470, 358) takes K, Done; Help again, Back; then Practice and, once
    // "Get ready" is over, V four times, four seconds apart.
    InputScript in;
    in.Click(4, 100, 400).Click(20, 320, 358);
    in.Click(30, 100, 371).Click(40, 470, 342).Key(46, "J").Click(50, 470, 358).Key(56, "K").Click(60, 240, 166);
    in.Click(70, 100, 400).Click(90, 320, 358);
    in.Click(100, 420, 428);
    const int kViews[] = {240, 280, 320, 360};
    for (int at : kViews) in.Key(at, "V");
    const int frames = 400;
    std::filesystem::create_directories(m_dir / "frames");
    Write("keys.txt", in.Text());
    const ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=3 RCV_FRAME_DUMP=frames "
                                         "RCV_FRAME_DUMP_EVERY=" + std::to_string(kGuideDumpEvery) +
                                             " RCV_FIXED_STEP_MS=" + std::to_string(kGuideStepMs),
                                         frames, 300);
    ASSERT_EQ(0, result.exitCode) << result.err;

    // Help before and after the keys changed: the rows of the two rebound
    // commands change, and their keys' names are shorter now ("J" and "K"
    // for the arrows), so their text starts further right; the others stay.
    const Frame before = FrameAt(15), after = FrameAt(80);
    ASSERT_EQ(640, before.width);
    ASSERT_EQ(640, after.width);
    for (const GuideHelpRow& row : kGuideHelpRows) {
        SCOPED_TRACE(row.command);
        const GuideInk was = GuideInkOf(before, 104, row.top, 256, row.top + 13);
        const GuideInk now = GuideInkOf(after, 104, row.top, 256, row.top + 13);
        ASSERT_GT(was.count, 0) << "a key's name is drawn";
        ASSERT_GT(now.count, 0);
        if (row.rebound) {
            EXPECT_GT(now.left, was.left + 20);
        } else {
            EXPECT_TRUE(GuideSameBox(before, after, 104, row.top, 536, row.top + 13));
        }
    }

    // The radar, as the round starts on the balloon map: the balloons about
    // the start are apart on it, not heaped round the plane's own square.
    const std::vector<GuidePatch> blips = GuideBlips(FrameAt(kViews[0] - 5));
    EXPECT_GE(blips.size(), 3u);
    for (size_t i = 0; i < blips.size(); ++i) {
        EXPECT_LE(blips[i].width, 5) << "blips run together at " << blips[i].x << "," << blips[i].y;
        EXPECT_LE(blips[i].height, 5) << "blips run together at " << blips[i].x << "," << blips[i].y;
        for (size_t j = i + 1; j < blips.size(); ++j) {
            const int dx = blips[i].x - blips[j].x, dy = blips[i].y - blips[j].y;
            EXPECT_GE(dx * dx + dy * dy, 10 * 10) << "blips at " << blips[i].x << "," << blips[i].y << " and "
                                                  << blips[j].x << "," << blips[j].y;
        }
    }

    // Each V: the name shows while the camera glides and is gone once the
    // glide is over (two seconds at most); the names differ, and the fourth
    // view is the first one again (chase, outside, tail, chase, outside).
    const GuideInk none = GuideInkOf(FrameAt(kViews[0] - 5), kGuideNameLeft, kGuideNameTop, kGuideNameRight, kGuideNameBottom);
    EXPECT_EQ(0, none.count) << "no name before the first V";
    std::vector<GuideInk> names;
    for (int at : kViews) {
        SCOPED_TRACE(at);
        const GuideInk shown = GuideInkOf(FrameAt(at + 5), kGuideNameLeft, kGuideNameTop, kGuideNameRight, kGuideNameBottom);
        const GuideInk gone = GuideInkOf(FrameAt(at + 30), kGuideNameLeft, kGuideNameTop, kGuideNameRight, kGuideNameBottom);
        EXPECT_GT(shown.count, 20) << "the view's name";
        EXPECT_EQ(0, gone.count) << "gone after the glide";
        names.push_back(shown);
    }
    ASSERT_EQ(4u, names.size());
    std::set<std::pair<int, int>> widths;
    for (size_t i = 0; i < 3; ++i) widths.insert({names[i].left, names[i].right});
    EXPECT_EQ(3u, widths.size()) << "three views, three names";
    EXPECT_EQ(names[0].left, names[3].left);
    EXPECT_EQ(names[0].right, names[3].right);
}
