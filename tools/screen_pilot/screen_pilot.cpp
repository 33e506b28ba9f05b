// Plays one round on the real program with a pilot that sees only the
// drawn frame (ScreenPilot): the round is set up, played and left as the
// test pilot's is (PilotRoundApp), and the pilot's keys go in through the
// headless backend each pass. Run it in the data folder with
// RCV_BACKEND=headless; RCV_FIXED_STEP_MS, RCV_SEED and RCV_MAX_FRAMES apply.
//
// Usage: screen_pilot balloon|dogfight|airrace|tunnix
// The pilot's decisions, with what it saw, go to "pilot.log" in the data
// folder; the round's trace (PilotRoundApp) to standard output.
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "PilotRoundApp.h"
#include "ScreenPilot.h"
#include "engine/YGameObjects.h"
#include "game/YPlane.h"
#include "platform/backend/HeadlessBackend.h"

namespace {

class ScreenPilotApp : public PilotRoundApp {
private:
    void Fly(YGameObjects* engine, PilotHands& hands) override
    {
        if (!m_pilot) {
            m_log = fopen("pilot.log", "w");
            if (!m_log) m_log = stderr;
            m_pilot = std::make_unique<ScreenPilot>(TaskOf(RoundType()->type), m_log);
        }
        platform::HeadlessBackend* headless = platform::HeadlessBackend::Active();
        const platform::HeadlessBackend::Frame* shot = headless ? headless->LastFrame() : nullptr;
        ScreenView::Pixels frame;
        if (shot) frame = {shot->width, shot->height, shot->pixels.data()};
        // A look at a frame left undrawn would read an older picture.
        if (headless && m_pilot->NextLook() <= engine->m_gameClock &&
            headless->LastDrawnFrame() != headless->PresentedFrames())
            fprintf(m_log, "stale frame %u\n", engine->m_gameClock);
        const ScreenPilot::Keys keys = m_pilot->Look(frame, engine->m_gameClock);
        const uint32_t clock = engine->m_gameClock;
        m_step = clock > m_lastClock ? clock - m_lastClock : m_step;
        m_lastClock = clock;
        Hold(hands, "4", keys.throttleHigh, clock);
        Hold(hands, "V", keys.view, clock);
        Hold(hands, "Left", keys.left, clock);
        Hold(hands, "Right", keys.right, clock);
        Hold(hands, "Down", keys.noseUp, clock);
        Hold(hands, "Up", keys.noseDown, clock);
        Hold(hands, "Space", keys.fire, clock);
        Hold(hands, "U", keys.use, clock);
    }

    // The frame drawn in the coming pass is the one the next look reads
    // when it is due a step from now.
    bool LooksAtNextFrame(YGameObjects* engine) const override
    {
        return !m_pilot || engine->m_gameClock + m_step >= m_pilot->NextLook();
    }

    // The scores as the HUD counts them, and when, in the log beside the
    // looks (the pilot reads none of them).
    void Watch(YGameObjects* engine) override
    {
        YPlane* plane = LocalPlane(engine);
        YPlane* bot = engine->m_opponentPlane;
        if (!m_log || !plane || !bot) return;
        if (plane->m_score == m_score.first && bot->m_score == m_score.second) return;
        m_score = {plane->m_score, bot->m_score};
        fprintf(m_log, "score %u local %d bot %d\n", engine->m_gameClock, m_score.first, m_score.second);
    }

    // A key pressed or let go, and when, in the log.
    void Hold(PilotHands& hands, const char* key, bool down, uint32_t clock)
    {
        if (hands.Held(key) == down) return;
        fprintf(m_log, "key %u %s %s\n", clock, down ? "down" : "up", key);
        hands.Hold(key, down);
    }

    static ScreenPilot::Task TaskOf(Type type)
    {
        switch (type) {
        case Type::AirRace: return ScreenPilot::Task::AirRace;
        case Type::Dogfight: return ScreenPilot::Task::Dogfight;
        case Type::Balloon: return ScreenPilot::Task::Balloon;
        default: return ScreenPilot::Task::Tunnix;
        }
    }

public:
    ~ScreenPilotApp() override
    {
        if (m_log && m_log != stderr) fclose(m_log);
    }

private:
    std::unique_ptr<ScreenPilot> m_pilot;
    FILE* m_log = nullptr;
    uint32_t m_lastClock = 0, m_step = 0;
    std::pair<int, int> m_score{0, 0};
};

ScreenPilotApp theApp;
}  // namespace

int main(int argc, char** argv)
{
    const PilotRoundApp::TypeButton* type = argc == 2 ? PilotRoundApp::FindType(argv[1]) : nullptr;
    if (!type || type->type == PilotRoundApp::Type::Steal) {
        fprintf(stderr, "usage: screen_pilot balloon|dogfight|airrace|tunnix\n");
        return 2;
    }
    theApp.SetType(type);
    int code = AfxWinMain();
    platform::Backend::Shutdown();
    return code;
}
