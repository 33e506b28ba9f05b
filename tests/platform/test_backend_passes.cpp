// Main-loop passes of the backend: presented frames and passes that drew
// nothing both count towards the close after RCV_MAX_FRAMES.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScratchFolder.h"
#include "platform/backend/HeadlessBackend.h"

namespace {
class BackendPasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("RCV_MAX_FRAMES");
        m_hadMax = old != nullptr;
        if (old) m_oldMax = old;
        setenv("RCV_MAX_FRAMES", "3", 1);
    }
    void TearDown() override
    {
        if (m_hadMax) setenv("RCV_MAX_FRAMES", m_oldMax.c_str(), 1);
        else unsetenv("RCV_MAX_FRAMES");
    }

    bool m_hadMax = false;
    std::string m_oldMax;
};

int CloseEvents(platform::Backend& backend)
{
    int closes = 0;
    platform::BackendEvent event;
    while (backend.PollEvent(event))
        if (event.kind == platform::BackendEvent::Close) ++closes;
    return closes;
}
}  // namespace

TEST_F(BackendPasses, DrainsAndFramesCountAsPasses)
{
    // d: the pump found the queue empty; p: a frame was presented.
    struct Case {
        const char* steps;
        unsigned long passes;
        unsigned long frames;
        int closes;
    } cases[] = {
        {"", 0, 0, 0},
        {"d", 0, 0, 0},          // the first drain ends no pass
        {"ppp", 3, 3, 1},
        {"dpdpdp", 3, 3, 1},     // one drain before each frame: passes are frames
        {"dpdp", 2, 2, 0},
        {"dddd", 3, 0, 1},       // no display: every later drain is a pass
        {"ddddddd", 6, 0, 1},    // the close comes once
        {"dpddp", 3, 2, 1},
        {"dddddp", 5, 1, 1},
    };
    const uint32_t pixel = 0x123456;
    for (const Case& c : cases) {
        platform::HeadlessBackend backend;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'd') backend.QueueDrained();
            else backend.Present(&pixel, 1, 1, 1);
        }
        EXPECT_EQ(backend.Passes(), c.passes) << c.steps;
        EXPECT_EQ(backend.PresentedFrames(), c.frames) << c.steps;
        EXPECT_EQ(CloseEvents(backend), c.closes) << c.steps;
    }
}

TEST_F(BackendPasses, TheCloseFollowsTheThirdBlankPass)
{
    platform::HeadlessBackend backend;
    backend.QueueDrained();
    backend.QueueDrained();
    backend.QueueDrained();
    EXPECT_EQ(CloseEvents(backend), 0);
    backend.QueueDrained();
    EXPECT_EQ(CloseEvents(backend), 1);
}

// RCV_DRAW_EVERY: frames nobody reads are counted but not kept (nor drawn:
// the backend says they are unseen); every Nth is, every one while a tool
// watches, and every dumped one.
TEST(HeadlessDrawing, OnlyTheFramesSomebodyReadsAreKept)
{
    struct Case {
        const char* every;     // RCV_DRAW_EVERY, null unset
        const char* dumpEvery; // RCV_FRAME_DUMP_EVERY with a dump folder, null none
        bool watching;
        const char* kept;      // per presented frame 1..6: k kept, - undrawn
    } cases[] = {
        {nullptr, nullptr, false, "kkkkkk"},
        {"1", nullptr, false, "kkkkkk"},
        {"0", nullptr, false, "------"},
        {"3", nullptr, false, "--k--k"},
        {"0", nullptr, true, "kkkkkk"},
        {"0", "2", false, "-k-k-k"},
        {"junk", nullptr, false, "kkkkkk"},
        {"-2", nullptr, false, "kkkkkk"},
    };
    const ScratchFolder scratch;
    const std::string folder = scratch.Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.every ? c.every : "unset") + " dump " + (c.dumpEvery ? c.dumpEvery : "none"));
        if (c.every) setenv("RCV_DRAW_EVERY", c.every, 1);
        else unsetenv("RCV_DRAW_EVERY");
        if (c.dumpEvery) {
            setenv("RCV_FRAME_DUMP", folder.c_str(), 1);
            setenv("RCV_FRAME_DUMP_EVERY", c.dumpEvery, 1);
        }
        {
            platform::HeadlessBackend backend;
            backend.Watch(c.watching);
            std::string kept;
            uint32_t last = 0;
            for (uint32_t frame = 1; frame <= 6; ++frame) {
                EXPECT_EQ(c.kept[frame - 1] == 'k', backend.Watched()) << "frame " << frame;
                backend.Present(&frame, 1, 1, 1);
                const platform::HeadlessBackend::Frame* shot = backend.LastFrame();
                const bool keptNow = shot && shot->At(0, 0) == frame;
                kept += keptNow ? 'k' : '-';
                if (!keptNow) {
                    EXPECT_EQ(shot ? shot->At(0, 0) : 0u, last) << "the last drawn frame stays the last kept";
                } else {
                    last = frame;
                }
                EXPECT_EQ(last, backend.LastDrawnFrame());
            }
            EXPECT_EQ(c.kept, kept);
            EXPECT_EQ(6u, backend.PresentedFrames());
        }
        unsetenv("RCV_FRAME_DUMP");
        unsetenv("RCV_FRAME_DUMP_EVERY");
    }
    unsetenv("RCV_DRAW_EVERY");
}
