// The player's guide (the README's "Flying a round", Help and "Get ready";
// its figures in docs/figures.md, "Flying a round, for a newcomer"), flown
// through the control verbs the bank keys reach: how far a hold banks each
// sample plane whatever the frame time, and the turn the bank gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fstream>
#include <map>
#include <vector>
#include <sstream>

#include "NewcomerFigures.h"
#include "PlaneFlightFixture.h"
#include "ScratchFolder.h"
#include "game/YClientPhysics.h"
#include "game/YControlVerbs.h"
#include "game/YPowerUp.h"
#include "game/YTarget.h"
#include "game/YWaypoint.h"
#include "world/SessionFixture.h"
#include "world/YPlayerStart.h"

namespace {

const char* const kPlanes[] = {"biplane", "corsair_plane", "f15plane", "p40plane", "sigcap231plane"};
// Frame times a window gives: 200 frames a second down to 10.
const float kFrameSteps[] = {0.005f, 0.0167f, 0.033f, 0.05f, 0.1f};

class GuideFlight : public PlaneFlight {
protected:
    // Level at 30 m, full throttle, the key held that long and let go;
    // the bank once the input has recentred, in degrees.
    float BankAfterHold(const char* key, float step, float hold)
    {
        Start("Meadow", key);
        FlyNearStart();
        Run(2.0f);  // at full speed, level
        m_step = step;
        // Pressed at the end of a frame, let go the hold later.
        Hold({VerbRight});
        Tick();
        Run(hold);
        Hold({});
        Run(0.5f);
        const float bank = std::fabs(FoldAngle180(m_plane->m_angles.z));
        m_step = kStep;
        return bank;
    }
};

}  // namespace

// The guide's banks: a tap (0.3 s) about 9 degrees, a second's hold about
// 45, a second and a half about 70, two seconds past the vertical (95), on
// every sample plane whether the game draws 200 frames a second or 10; and
// the turns they give: 2 to 3.5 degrees a second (a circle in two to three
// minutes), 11 to 14.5 (25 to 33 s), 17 to 22.5 (16 to 21 s).
TEST_F(GuideFlight, AHoldBanksEveryPlaneAsTheGuideSaysAtEveryFrameRate)
{
    struct Row {
        float hold;
        float fewest, most;          // degrees of bank
        float slowest, fastest;      // degrees of turn a second; 0: not measured
    } rows[] = {
        {0.3f, 8.0f, 10.5f, 2.0f, 3.5f},
        {1.0f, 43.0f, 47.5f, 10.5f, 14.5f},
        {1.5f, 68.0f, 74.0f, 17.0f, 22.5f},
        {2.0f, 92.0f, 101.5f, 0.0f, 0.0f},
    };
    for (const Row& row : rows)
        for (const char* key : kPlanes)
            for (const float step : kFrameSteps) {
                SCOPED_TRACE(testing::Message() << key << ": held " << row.hold << " s at " << step << " s a frame");
                const float bank = BankAfterHold(key, step, row.hold);
                EXPECT_GE(bank, row.fewest);
                EXPECT_LE(bank, row.most);
                if (row.slowest > 0.0f) {
                    const float yaw = m_plane->m_angles.y;
                    m_step = step;
                    Run(4.0f);
                    m_step = kStep;
                    const float rate = std::fabs(FoldAngle180(m_plane->m_angles.y - yaw)) / 4.0f;
                    EXPECT_GE(rate, row.slowest);
                    EXPECT_LE(rate, row.fastest);
                }
                TearDown();
            }
}

namespace {

// Frame times as the window gives them under load (its frame-rate display
// read 24 to 91 under Xvfb while other programs loaded the machine): a
// pattern of 11 to 42 ms frames, repeated.
const float kUnevenSteps[] = {0.016f, 0.033f, 0.011f, 0.042f, 0.025f, 0.016f, 0.038f, 0.020f};

// Auto level on and a bank key held: what the bank does once it is let go.
struct Levelled {
    float most = 0.0f;        // the most bank after it
    float levelAfter = -1.0f; // seconds from letting go until the wings lie within 2 degrees (-1: never in 10 s)
    bool throughBack = false; // came level by rolling on over the back, not back the way it went
    float sank = 0.0f;        // metres lost until then
};

class AutoLevelFlight : public GuideFlight {
protected:
    static constexpr int kAutoLevel = 57;  // "autolevel", L
    // Level at 30 m, full throttle, auto level on; the key held that long
    // (whole frames of the steps, the pattern repeated) and let go.
    Levelled HoldWithAutoLevel(const char* key, const std::vector<float>& steps, float hold)
    {
        Levelled out;
        Start("Meadow", key);
        FlyNearStart();
        Run(2.0f);
        // L pressed.
        Verb(kAutoLevel, 1);
        Verb(kAutoLevel, 3);
        EXPECT_EQ(1, m_plane->m_autoLevel);
        size_t frame = 0;
        auto tick = [&]() {
            m_step = steps[frame++ % steps.size()];
            Tick();
            return m_step;
        };
        Hold({VerbRight});
        for (float held = 0.0f; held + 0.5f * steps[frame % steps.size()] < hold;) held += tick();
        Hold({});
        const float from = m_plane->m_position.y;
        float turned = 0.0f, last = FoldAngle180(m_plane->m_angles.z);
        for (float since = 0.0f; since < 10.0f;) {
            since += tick();
            const float bank = FoldAngle180(m_plane->m_angles.z);
            turned += FoldAngle180(bank - last);
            last = bank;
            out.most = std::max(out.most, std::fabs(turned) > 180.0f ? 180.0f : std::fabs(bank));
            if (std::fabs(bank) < 2.0f && out.levelAfter < 0.0f) {
                out.levelAfter = since;
                out.throughBack = std::fabs(turned) > 180.0f;
                out.sank = from - m_plane->m_position.y;
            }
        }
        m_step = kStep;
        TearDown();
        return out;
    }
};

}  // namespace

// Auto level on and a bank key held too long: the wings come level by
// themselves once the key is let go, rolling back the way they went at 50
// degrees a second after a moment's pause, from any bank the hold gave; but
// the longer the hold, the further over the plane goes first. Held up to a
// second and a half the bank stays under 75 degrees and the wings are flat
// within 2 s; held 2 s the plane reaches the vertical, 2.5 s it is well past
// it on every plane, and 3 s nearly on its back (up to 150 degrees), over
// 3 s to come level. On every sample plane and at every frame rate the
// window gives (200 frames a second down to 10, and uneven frames):
// README.md's auto level line.
TEST_F(AutoLevelFlight, WithAutoLevelOnAHeldBankKeyLevelsItselfButLongHoldsRollThePlaneOver)
{
    std::vector<std::vector<float>> rates;
    for (const float step : kFrameSteps) rates.push_back({step});
    rates.push_back(std::vector<float>(std::begin(kUnevenSteps), std::end(kUnevenSteps)));
    struct Row {
        float hold;
        float most;       // the bank stays under this on every plane and frame rate (0: not said)
        float least;      // and goes past this on some (0: not said)
        float allPast;    // on all (0: not said)
        float levelWithin;  // seconds after letting go
    } rows[] = {
        {0.5f, 25.0f, 0.0f, 0.0f, 1.0f},  {1.0f, 50.0f, 0.0f, 0.0f, 1.5f},  {1.5f, 75.0f, 0.0f, 0.0f, 2.0f},
        {2.0f, 0.0f, 90.0f, 0.0f, 2.5f},  {2.5f, 0.0f, 0.0f, 100.0f, 3.0f}, {3.0f, 0.0f, 0.0f, 130.0f, 3.5f},
    };
    for (const Row& row : rows) {
        float most = 0.0f, least = 360.0f, slowest = 0.0f, sank = 0.0f;
        int back = 0;
        for (const char* key : kPlanes)
            for (const std::vector<float>& steps : rates) {
                SCOPED_TRACE(testing::Message() << key << ": held " << row.hold << " s at " << steps.front()
                                                << (steps.size() > 1 ? " s and uneven frames" : " s a frame"));
                const Levelled l = HoldWithAutoLevel(key, steps, row.hold);
                ASSERT_GE(l.levelAfter, 0.0f) << "never level";
                EXPECT_FALSE(l.throughBack) << "levelled over its back";
                // Within the pause, the roll back at 50 degrees a second and
                // a few frames.
                EXPECT_LE(l.levelAfter, 0.5f + l.most / 50.0f + 3.0f * steps.front());
                EXPECT_LE(l.levelAfter, row.levelWithin);
                most = std::max(most, l.most);
                least = std::min(least, l.most);
                slowest = std::max(slowest, l.levelAfter);
                sank = std::max(sank, l.sank);
                back += l.throughBack ? 1 : 0;
            }
        printf("[ auto level ] held %.1f s: the bank at most %.0f to %.0f degrees after letting go, level again "
               "within %.1f s, %.1f m lower at most; over the back in %d of %zu (README.md, \"Flying a round\", "
               "auto level)\n",
               row.hold, least, most, slowest, sank, back, std::size(kPlanes) * rates.size());
        if (row.most > 0.0f) {
            EXPECT_LT(most, row.most) << "held " << row.hold << " s";
        }
        if (row.least > 0.0f) {
            EXPECT_GE(most, row.least) << "held " << row.hold << " s";
        }
        if (row.allPast > 0.0f) {
            EXPECT_GE(least, row.allPast) << "held " << row.hold << " s";
        }
    }
}

#if defined(RCV_DATA_DIR)
namespace {

// An air race against the default rival on "Meadow", the player's plane
// flown as the guide says: the take-off (4; six seconds later Down held
// until the wheels leave, at least a second; ten seconds after pressing it
// Up held as long), then from ring to ring a turn by the bank keys: the key
// of the side the next ring lies on held a second, the bank kept on until
// the ring is nearly dead ahead (its square nearly at the top of the
// radar), the other key held as long to level; then holds of a bank key and
// of the other one after it to line the ring up. The nose is kept at the
// rings' height by small pulls of Down and Up.
class GuideRace : public SessionFixture {
protected:
    enum Verb { Left = 9, Right = 8, NoseUp = 11, NoseDown = 10 };
    struct Style {
        float straight;    // seconds flown on straight after a ring before the turn
        float turnOver;    // degrees off the nose beyond which a ring is turned to
        float nearlyTop;   // degrees off the nose at which the bank is let go
        float shortHold, longerOver, longHold;  // seconds of a line-up hold, and beyond how many degrees the longer
        float rest = 0.0f;  // seconds at least between letting the turn's key go and the other key
        bool inside = false;  // a ring inside the turning circle flown away from first ("When things go wrong")
    };
    struct Leg {
        float levelledAt = -1.0f;  // metres to the ring once the wings are level
        float offAtLevel = 0.0f;   // degrees off the nose then
        bool taken = false;
        float missSide = 0.0f, missHeight = 0.0f;  // metres right and above, passing it
        float banked = 0.0f;       // seconds from pressing the bank key to pressing the other
        float seconds = 0.0f;      // the leg's seconds
    };

    // A round of the type (the air race unless said) on the plane, on the
    // sample layout of the level (-1: one of the first two, as the game
    // picks for the easiest rival), without its power-ups unless asked.
    void Begin(const char* plane, const std::string& type = "airrace", int typeIndex = 2, int level = 0,
               bool powerUps = false, bool practice = false)
    {
        m_held.clear();
        m_pitchHold = m_pull = m_pullMs = m_sincePull = 0;
        m_ringHeight = 0.0f;
        // Without power-ups the rival's disruptor cannot take the keys away
        // in the middle of a leg.
        for (int number = std::max(level, 0); number <= std::max(level, 1); ++number) {
            std::ifstream in(std::string(RCV_DATA_DIR "/") + type + std::to_string(number) + ".rcs", std::ios::binary);
            std::string text, line;
            while (std::getline(in, line)) {
                if (!powerUps && line.compare(0, 7, "powerup") == 0) {
                    std::getline(in, line);  // its NULL line
                    continue;
                }
                text += line + "\n";
            }
            m_scratch.Write(type + std::to_string(number) + ".rcs", text);
        }
        m_config.m_map = "Meadow";
        m_config.m_plane = plane;
        m_config.m_gameLevel = level < 0 ? YGameConfig::NotFixed : level;
        m_config.m_levelIndex = 0;
        e->StartGame(typeIndex, 0, practice ? 1 : 0);
    }
    YPlane* Player() const { return e->m_localClient ? e->m_localClient->m_plane : nullptr; }
    YWaypoint* NextRing() const { return e->m_rules ? e->m_rules->m_currentWaypoint : nullptr; }
    // Degrees the point lies right of the nose.
    float Off(const YVector& at) const
    {
        const YPlane* p = Player();
        const float bearing = std::atan2(at.x - p->m_position.x, at.z - p->m_position.z) * 57.29578f;
        return FoldAngle180(bearing - p->m_angles.y);
    }
    float Distance(const YVector& at) const
    {
        YVector d = at - Player()->m_position;
        d.y = 0.0f;
        return d.Length();
    }
    void Press(int verb, bool down)
    {
        bool& held = m_held[verb];
        if (!down && !held) return;
        const int phase = !down ? 3 : held ? 2 : 1;
        DispatchControlVerb(verb, e->m_gameClock, e->m_frameTime, e->m_localClient, "", phase);
        held = down;
    }
    // One frame (20 ms unless said) with the bank key (0 none) and the pitch
    // keys; its milliseconds.
    int Frame(int bank)
    {
        YPlane* p = Player();
        for (int verb : {Left, Right}) Press(verb, verb == bank);
        if (m_pitchHold) {
            // The take-off's own pulls.
            Press(NoseUp, m_pitchHold == NoseUp);
            Press(NoseDown, m_pitchHold == NoseDown);
        } else if (p && !p->IsOnGround() && m_ringHeight > 0.0f) {
            // Every half second a short pull toward the nose that brings it
            // to the rings' height.
            if (m_pull == 0 && (m_sincePull += m_lastMs) >= 500) {
                m_sincePull = 0;
                float height = m_ringHeight;
                if (m_floor > 0.0f && e->m_world)
                    height = std::max(height, e->m_world->TerrainHeightAt(p->m_position.x, p->m_position.z) + m_floor);
                const float want =
                    std::max(-m_steepest, std::min(m_steepest, m_heightGain * (height - p->m_position.y)));
                const float pitch = FoldAngle180(p->m_angles.x);
                if (pitch < want - 1.5f) m_pull = NoseUp;
                if (pitch > want + 1.5f) m_pull = NoseDown;
                // A touch: three frames of 20 ms, give or take a hand's
                // jitter; a frame at least.
                m_pullMs = m_pull ? static_cast<int>(Held(0.06f, m_touchAt) * 1000.0f + 0.5f) : 0;
            }
            Press(NoseUp, m_pull == NoseUp);
            Press(NoseDown, m_pull == NoseDown);
            m_pullDown = m_pull;
        } else {
            Press(NoseUp, false);
            Press(NoseDown, false);
        }
        const int ms = m_unevenMs.empty() ? m_frameMs : m_unevenMs[m_unevenAt++ % m_unevenMs.size()];
        platform::Clock::Advance(ms);
        m_session.Tick();
        m_lastMs = ms;
        // The touch ends once its time has passed.
        if (m_pullDown && m_pull == m_pullDown && (m_pullMs -= ms) <= 0) m_pull = 0;
        m_pullDown = 0;
        if (m_watching && Player()) m_nearest = std::min(m_nearest, (Player()->m_position - m_watched).Length());
        return ms;
    }
    // A hand's hold of the written seconds: give or take the jitter's
    // milliseconds in turn, when set.
    float Held(float seconds) { return Held(seconds, m_jitterAt); }
    // The pitch touches keep their own turn, so that a pair's two holds
    // take the jitter's entries one after the other.
    float Held(float seconds, size_t& at) const
    {
        if (m_jitterMs.empty()) return seconds;
        return std::max(0.0f, seconds + 0.001f * m_jitterMs[at++ % m_jitterMs.size()]);
    }
    // The key held so (a frame at least); the seconds it was down.
    float Hold(float seconds, int bank)
    {
        const float held = Held(seconds);
        int ms = 0;
        if (m_unevenMs.empty()) {
            const int frames = std::max(1, Frames(held));
            for (int i = 0; i < frames && e->m_rules; ++i) ms += Frame(bank);
        } else {
            const int want = static_cast<int>(held * 1000.0f + 0.5f);
            do
                ms += Frame(bank);
            while (e->m_rules && ms + m_unevenMs[m_unevenAt % m_unevenMs.size()] / 2 < want);
        }
        return 0.001f * ms;
    }
    // The horizon flat again: a tap (a tenth of a second, as held) of the
    // key against the lean and a half second's look, until the bank is
    // within 2 degrees (a Right bank reads negative); the taps.
    int LevelByTaps()
    {
        int taps = 0;
        for (; taps < 20 && e->m_rules; ++taps) {
            const float bank = FoldAngle180(Player()->m_angles.z);
            if (std::fabs(bank) <= 2.0f) break;
            Hold(0.1f, bank < 0.0f ? Left : Right);
            Fly(0.5f);
        }
        return taps;
    }
    // Each hold that many milliseconds longer (or shorter) than written, in
    // turn; none: as written.
    void Jitter(std::vector<int> ms)
    {
        m_jitterMs = std::move(ms);
        m_jitterAt = m_touchAt = 0;
    }
    // Whole frames: a key is down for as many frames as the window draws.
    int Frames(float seconds) const { return static_cast<int>(seconds * 1000.0f / m_frameMs + 0.5f); }
    void Fly(float seconds, int bank = 0)
    {
        if (m_unevenMs.empty()) return FlyFrames(Frames(seconds), bank);
        // Uneven frames: whole frames until the time has passed, as near as
        // the frames fall; one at least.
        const int want = static_cast<int>(seconds * 1000.0f + 0.5f);
        int ms = 0;
        do
            ms += Frame(bank);
        while (e->m_rules && ms + m_unevenMs[m_unevenAt % m_unevenMs.size()] / 2 < want);
    }
    // The window's frame rate (frames a second; 0: the uneven frames of a
    // loaded machine).
    void FrameRate(int fps)
    {
        m_unevenMs.clear();
        if (fps > 0) m_frameMs = (1000 + fps / 2) / fps;
        else
            for (const float step : kUnevenSteps) m_unevenMs.push_back(static_cast<int>(step * 1000.0f + 0.5f));
        m_unevenAt = 0;
    }
    // The plane put level at its speed, heading so, at the point (its
    // height as given), its keys let go.
    void PutPlane(const YVector& at, float heading)
    {
        YPlane* p = Player();
        const float speed = p->GetSpeed();
        for (int verb : {Left, Right, NoseUp, NoseDown}) Press(verb, false);
        m_pull = m_pullMs = 0;
        e->m_world->UnplaceActor(p);
        p->m_position = p->m_previousPosition = at;
        p->m_angles = YVector(0.0f, WrapAngle360(heading), 0.0f);
        p->m_forward = p->m_angles.FromAngles();
        p->m_up = YVector(0.0f, 1.0f, 0.0f);
        p->m_velocity = p->m_forward * speed;
        p->m_rollInput = p->m_pitchInput = p->m_rollRate = p->m_pitchRate = 0.0f;
        e->m_world->PlaceActor(p, &at);
    }
    void FlyFrames(int frames, int bank = 0)
    {
        for (int i = 0; i < frames && e->m_rules; ++i) Frame(bank);
    }
    // A new round, the default plane taken off by the guide and flown on
    // 20 s (or as long as said): at race speed, on the way to the first
    // ring; null when it did not fly.
    YPlane* AtRaceSpeed(float on = 20.0f)
    {
        if (e->m_rules) TearDown(), SetUp();
        m_frameMs = 20;
        m_unevenMs.clear();
        Begin("p40plane");
        if (!TakeOff()) return nullptr;
        Fly(on);
        return e->m_rules ? Player() : nullptr;
    }
    // The guide's take-off; false when the plane did not fly.
    // The start the game drew: the one the plane stands on (-1: none
    // within a metre).
    int StartDrawn(const YPlane* p) const
    {
        int start = -1, index = 0;
        float nearest = 1.0f;
        for (POSITION at = e->m_gameServer->m_starts.GetHeadPosition(); at; ++index) {
            const YPlayerStart* s = e->m_gameServer->m_starts.GetNext(at);
            YVector d = s->m_position - p->m_startPosition;
            d.y = 0.0f;
            if (d.Length() < nearest) nearest = d.Length(), start = index;
        }
        return start;
    }
    bool TakeOff()
    {
        for (int i = 0; i < 3000 && e->m_rules && e->m_rules->m_state != YGameRules::StateRun; ++i) Frame(0);
        YPlane* p = Player();
        if (!p || !e->m_rules) return false;
        p->OnCommand(17, "", 1);  // 4: throttle high
        Fly(6.0f);
        // Down about a second, until the wheels leave; Up as long, each
        // give or take a hand's jitter.
        m_pitchHold = NoseUp;
        const float least = Held(1.0f);
        float held = 0.0f;
        while (e->m_rules && (held < least || (held < 3.0f && p->IsOnGround()))) held += 0.001f * Frame(0);
        m_pitchHold = 0;
        Fly(10.0f - held);
        m_pitchHold = NoseDown;
        Hold(held, 0);
        m_pitchHold = 0;
        return !p->IsOnGround() && p->m_crashState == YPlane::CrashNone;
    }
    // Flies to the ring by the guide's turn and line-up, from where the
    // plane is; the leg's figures.
    Leg FlyLeg(const Style& style, float limit)
    {
        Leg leg;
        YPlane* p = Player();
        YWaypoint* ring = NextRing();
        if (!p || !ring) return leg;
        const int passed = p->m_waypointsPassed;
        m_ringHeight = ring->m_position.y;
        Fly(style.straight);
        float time = style.straight;
        // The turn: a second's hold, the bank kept on until the ring is
        // nearly dead ahead, the other key as long, then a moment's rest.
        bool first = true;
        while (time < limit && p->m_waypointsPassed == passed && e->m_rules) {
            const float off = Off(ring->m_position), d = Distance(ring->m_position);
            if (std::fabs(off) > 90.0f && !first) {
                // Flown past: the ring behind.
                leg.missSide = d * (off > 0.0f ? 1.0f : -1.0f);
                leg.missHeight = p->m_position.y - ring->m_position.y;
                break;
            }
            const int key = off > 0.0f ? Right : Left, other = key == Right ? Left : Right;
            if (style.inside && ((d < 50.0f && std::fabs(off) > 20.0f) || (d < 80.0f && std::fabs(off) > 25.0f))) {
                // Inside the turning circle: on straight five seconds, and
                // until back at the rings' height; then from the start.
                float straight = 0.0f;
                for (; straight < 20.0f && e->m_rules &&
                       (straight < 5.0f || p->m_position.y < m_ringHeight - 2.0f);
                     straight += 0.1f)
                    Fly(0.1f);
                time += straight;
                first = true;
                leg.levelledAt = -1.0f;
                continue;
            }
            if (std::fabs(off) > style.turnOver && (first || d > 30.0f)) {
                const float from = time;
                time += Hold(1.0f, key);
                Fly(style.rest);
                time += style.rest;
                while (std::fabs(Off(ring->m_position)) > style.nearlyTop && time < limit) {
                    Fly(0.02f);
                    time += 0.02f;
                }
                if (first) leg.banked = time - from;
                time += Hold(1.0f, other);
                Fly(0.5f);
                time += 0.5f + 0.6f * LevelByTaps();
            } else if (std::fabs(off) > 2.0f && d > 15.0f) {
                // Lining up: a hold toward the ring, a second's wait, the
                // other key as long, a moment's rest.
                if (first) leg.levelledAt = d, leg.offAtLevel = off;
                const float hold = std::fabs(off) > style.longerOver ? style.longHold : style.shortHold;
                time += Hold(hold, key);
                Fly(1.0f);
                time += Hold(hold, other);
                Fly(0.5f);
                time += 1.5f + 0.6f * LevelByTaps();
            } else {
                if (first) leg.levelledAt = d, leg.offAtLevel = off;
                Fly(0.1f);
                time += 0.1f;
            }
            if (leg.levelledAt >= 0.0f) first = false;
        }
        leg.taken = p->m_waypointsPassed != passed;
        leg.seconds = time;
        return leg;
    }

    ScratchFolder m_scratch{ScratchFolder::Enter};
    std::map<int, bool> m_held;
    int m_pitchHold = 0;
    int m_pull = 0, m_pullMs = 0, m_sincePull = 0;
    float m_ringHeight = 0.0f;
    float m_steepest = 5.0f;  // degrees of climb or dive the height is kept by
    float m_heightGain = 0.4f;  // degrees of climb or dive a metre off the height
    float m_floor = 0.0f;  // when set, the height kept at least this over the ground under the plane
    int m_frameMs = 20;
    std::vector<int> m_unevenMs;  // when set, the frames' milliseconds in turn
    size_t m_unevenAt = 0;
    int m_lastMs = 20;             // the last frame's milliseconds
    int m_pullDown = 0;            // the pull held in this frame
    std::vector<int> m_jitterMs;  // when set, milliseconds added to each hold in turn
    size_t m_jitterAt = 0, m_touchAt = 0;
    bool m_watching = false;      // the nearest the plane comes to m_watched
    YVector m_watched;
    float m_nearest = 1.0e9f;
};

}  // namespace

// The course: five rings 150 m apart round a circle about 255 m across,
// the next 72 degrees round from the last. Flown as the guide says, each
// sample plane of a propeller takes every ring of two laps; the guide's
// turn leaves 50 to 160 m to line the ring up, 75 to 100 m most often, where
// a 0.3 s hold (0.6 s for a ring more than 6 degrees off) of a bank key and
// the other one after it bring it onto the nose.
TEST_F(GuideRace, TheGuidesTurnAndLineUpTakeEveryRing)
{
    // Step 3's turn for a ring more than 10 degrees off from 30 m out, a
    // ring inside the turning circle flown away from first, as the steps
    // read.
    const Style guide = {0.0f, 9.5f, 10.0f, 0.3f, 6.0f, 0.6f, 0.3f, true};
    // Each plane at 50 frames a second, each hold as written; and the
    // default plane with the window's uneven frames and each hold 50 ms
    // longer or shorter than written.
    struct Hand {
        const char* key;
        std::vector<int> jitter;
        const char* what;
    } hands[] = {{"biplane", {}, ""},
                 {"corsair_plane", {}, ""},
                 {"p40plane", {}, ""},
                 {"sigcap231plane", {}, ""},
                 {"p40plane", {50, -50}, ", uneven frames, holds +50 and -50 ms in turn"},
                 {"p40plane", {-50, 50}, ", uneven frames, holds -50 and +50 ms in turn"},
                 {"p40plane", {50}, ", uneven frames, every hold 50 ms long"},
                 {"p40plane", {-50}, ", uneven frames, every hold 50 ms short"}};
    for (const Hand& hand : hands) {
        const char* key = hand.key;
        SCOPED_TRACE(testing::Message() << key << hand.what);
        if (e->m_rules) TearDown(), SetUp();
        m_frameMs = 20;
        m_unevenMs.clear();
        Jitter({});
        Begin(key);
        if (!hand.jitter.empty()) {
            FrameRate(0);
            Jitter(hand.jitter);
        }
        ASSERT_TRUE(TakeOff());
        // The rings, in course order.
        std::vector<YVector> rings(5);
        int found = 0;
        for (POSITION at = e->m_waypoints->GetHeadPosition(); at;) {
            YWaypoint* ring = e->m_waypoints->GetNext(at);
            if (ring && ring->m_index >= 0 && ring->m_index < 5) rings[ring->m_index] = ring->m_position, ++found;
        }
        ASSERT_EQ(5, found);
        for (size_t i = 0; i < rings.size(); ++i) {
            YVector apart = rings[(i + 1) % 5] - rings[i];
            apart.y = 0.0f;
            EXPECT_NEAR(apart.Length(), 150.0f, 3.0f) << "ring " << i;
            const YVector in = rings[i] - rings[(i + 4) % 5], out = rings[(i + 1) % 5] - rings[i];
            const float turn = FoldAngle180(std::atan2(out.x, out.z) * 57.29578f - std::atan2(in.x, in.z) * 57.29578f);
            EXPECT_NEAR(std::fabs(turn), 72.0f, 3.0f) << "ring " << i;
        }
        // The first ring from where the take-off leaves the plane, then two
        // laps' rings each from the one before.
        ASSERT_TRUE(FlyLeg(guide, 150.0f).taken) << "the first ring";
        std::vector<float> room;
        for (int leg = 1; leg <= 10 && e->m_rules; ++leg) {
            // A ring flown away from and come back to takes longer.
            const Leg flown = FlyLeg(guide, 90.0f);
            EXPECT_TRUE(flown.taken) << "ring " << leg << ": passed " << flown.missSide << " m to the side, "
                                     << flown.missHeight << " m above";
            room.push_back(flown.levelledAt);
        }
        std::sort(room.begin(), room.end());
        ASSERT_FALSE(room.empty());
        printf("[ lining up ] %s%s: %.0f to %.0f m, median %.0f\n", key, hand.what, room.front(), room.back(),
               room[room.size() / 2]);
        if (!hand.jitter.empty()) continue;
        EXPECT_GE(room.front(), 50.0f);
        EXPECT_LE(room.back(), 160.0f);
        EXPECT_GE(room[room.size() / 2], 75.0f);
        EXPECT_LE(room[room.size() / 2], 100.0f);
    }
}

// A newcomer's steady turn in the air race on the default plane: level at
// the rings' height, a bank key held a second (45 degrees) or a little
// longer (the 50 degrees a second's hold gives in the window), then the bank
// left on and no pitch key touched for eight seconds. The circle it flies,
// how far the plane goes on before the nose has swung 10 degrees, and the
// height the turn costs. The sample courses are laid for this circle (the
// round population test holds them to it).
TEST_F(GuideRace, ANewcomersSteadyTurnAtRaceSpeed)
{
    for (const int holdFrames : {50, 55}) {
        SCOPED_TRACE(testing::Message() << "held " << holdFrames * 0.02f << " s");
        if (e->m_rules) TearDown(), SetUp();
        Begin("p40plane");
        ASSERT_TRUE(TakeOff());
        YPlane* p = Player();
        m_ringHeight = 21.0f;
        Fly(20.0f);
        ASSERT_TRUE(e->m_rules);
        const float speed = p->GetSpeed();
        m_ringHeight = 0.0f;  // no pitch key from here on
        const YVector from = p->m_position;
        const float yaw = p->m_angles.y;
        float lead = -1.0f, path = 0.0f, steadyPath = 0.0f, steadyYaw = 0.0f, bank = 0.0f, sank5 = 0.0f;
        YVector last = from;
        for (int frame = 1; frame <= 450 && e->m_rules; ++frame) {
            Frame(frame <= holdFrames ? Right : 0);
            YVector step = p->m_position - last;
            step.y = 0.0f;
            last = p->m_position;
            path += step.Length();
            if (lead < 0.0f && std::fabs(FoldAngle180(p->m_angles.y - yaw)) >= 10.0f) lead = path;
            if (frame == 100) {
                steadyPath = path, steadyYaw = p->m_angles.y;
                bank = std::fabs(FoldAngle180(p->m_angles.z));
            }
            if (frame == 300) sank5 = from.y - p->m_position.y;
        }
        ASSERT_TRUE(e->m_rules);
        const float steadyTurn = std::fabs(FoldAngle180(p->m_angles.y - steadyYaw)) / 57.29578f;
        ASSERT_GT(steadyTurn, 0.0f);
        const float radius = (path - steadyPath) / steadyTurn;
        const float sank8 = from.y - p->m_position.y;
        printf("[ race turn ] held %.2f s: bank %.0f, %.1f m/s, radius %.0f m, 10 degrees after %.0f m, "
               "sank %.1f m in 5 s, %.1f m in 8 s\n",
               holdFrames * 0.02f, bank, speed, radius, lead, sank5, sank8);
        EXPECT_GE(speed, 10.0f);
        EXPECT_LE(speed, 12.5f);
        EXPECT_GE(radius, 35.0f);
        EXPECT_LE(radius, NewcomerFigures::kRaceTurnRadius);
        EXPECT_GE(lead, 10.0f);
        EXPECT_LE(lead, NewcomerFigures::kRaceTurnSwing);
        // Entered level, the turn costs little height.
        EXPECT_LE(sank8, 3.0f);
    }
}

// Tunnix on the default plane: the guide's take-off from the start, and the
// steady turn after it (a bank key held a second, then left on). How far out
// along the start's heading the take-off leaves the plane level, and the
// circle the turn flies at Tunnix speed. The sample Tunnix goals are laid
// beyond both (the round population test holds them to these figures).
TEST_F(GuideRace, TheGuidesTakeOffAndSteadyTurnInTunnix)
{
    Begin("p40plane", "tunnix", 3);
    for (int i = 0; i < 3000 && e->m_rules && e->m_rules->m_state != YGameRules::StateRun; ++i) Frame(0);
    YPlane* p = Player();
    ASSERT_TRUE(p && e->m_rules);
    const YVector start = p->m_position;
    const float heading = p->m_angles.y / 57.29578f;
    ASSERT_TRUE(TakeOff());
    const YVector levelled = p->m_position;
    const float out = (levelled.x - start.x) * std::sin(heading) + (levelled.z - start.z) * std::cos(heading);
    const float aside = (levelled.x - start.x) * std::cos(heading) - (levelled.z - start.z) * std::sin(heading);
    const float height = levelled.y - start.y;
    Fly(1.0f, Right);
    Fly(1.0f);
    const float speed = p->GetSpeed();
    const float yaw = p->m_angles.y;
    float path = 0.0f;
    YVector last = p->m_position;
    for (int frame = 0; frame < 250 && e->m_rules; ++frame) {
        Frame(0);
        YVector step = p->m_position - last;
        step.y = 0.0f;
        last = p->m_position;
        path += step.Length();
    }
    ASSERT_TRUE(e->m_rules);
    const float turned = std::fabs(FoldAngle180(p->m_angles.y - yaw)) / 57.29578f;
    ASSERT_GT(turned, 0.0f);
    const float radius = path / turned;
    printf("[ tunnix take-off ] levelled %.0f m out, %.0f m aside, %.1f m up; turn at %.1f m/s, radius %.0f m\n", out,
           aside, height, speed, radius);
    EXPECT_GE(out, 40.0f);
    EXPECT_LE(out, NewcomerFigures::kTunnixTakeOffRun);
    EXPECT_LE(std::fabs(aside), 10.0f) << "straight out along the start's heading";
    EXPECT_GE(height, 8.0f);
    EXPECT_GE(radius, 25.0f);
    EXPECT_LE(radius, NewcomerFigures::kTunnixTurnRadius);
}
#endif
#if defined(RCV_DATA_DIR)
// The air race's steps in docs/guide.md, their figures (docs/figures.md,
// "Flying the air race, step by step") flown on the default
// plane at race speed (20 s after the guide's take-off, still at the height
// it levels the plane at, on the way to the first ring): a turn
// (the bank key held a second, or the 1.2 s that gives the window's 50
// degrees, the bank kept on 14 s from the press, the longest the guide's
// turn takes, then the other key as long) with no pitch key and with a Down
// of 0.1 s as it starts; and the height taps of the line-up, a Down (or Up)
// of 0.1 s and 0.2 s and the other key as long three seconds later, and the
// shortest Up left alone. Each
// figure is printed in the words of its sentence in docs/figures.md.
TEST_F(GuideRace, TheRaceStepsTurnAndTapFigures)
{
    struct TurnRow {
        float hold, down;             // seconds of the bank key and of Down as it starts
        float least, most;            // metres the turn leaves the plane over (+) or under (-) its start
    } turns[] = {
        {1.0f, 0.0f, -2.5f, -1.5f},
        {1.2f, 0.0f, -2.5f, -1.5f},
        {1.0f, 0.1f, 6.0f, 12.0f},
    };
    for (const TurnRow& row : turns) {
        SCOPED_TRACE(testing::Message() << "held " << row.hold << " s, Down " << row.down << " s");
        YPlane* p = AtRaceSpeed();
        ASSERT_TRUE(p);
        const float from = p->m_position.y, speed = p->GetSpeed();
        float lowest = from;
        auto fly = [&](float seconds, int bank) {
            for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f) && e->m_rules; ++i) {
                Frame(bank);
                lowest = std::min(lowest, p->m_position.y);
            }
        };
        m_pitchHold = row.down > 0.0f ? NoseUp : 0;
        fly(row.down, Right);
        m_pitchHold = 0;
        fly(row.hold - row.down, Right);
        const float bank = std::fabs(FoldAngle180(p->m_angles.z));
        fly(14.0f - row.hold, 0);
        fly(row.hold, Left);
        ASSERT_TRUE(e->m_rules);
        const float change = p->m_position.y - from;
        printf("[ race guide ] 3. Turn: at %.1f m/s, %.0f m up, the bank key held %.1f s (bank %.0f as it is let go) and Down %.1f s: "
               "%+.1f m after the 14 s turn, lowest %+.1f m\n",
               speed, from, row.hold, bank, row.down, change, lowest - from);
        EXPECT_GE(change, row.least);
        EXPECT_LE(change, row.most);
        EXPECT_GE(speed, 10.0f);
        EXPECT_LE(speed, 12.5f);
    }

    struct TapRow {
        int key;
        float tap;
        bool pair;          // the other key as long 3 s after; else none, 15 s flown on
        float least, most;  // metres climbed (+) or lost (-)
    } taps[] = {
        {NoseUp, 0.1f, true, 1.9f, 2.9f},
        {NoseDown, 0.1f, true, -3.1f, -2.1f},
        {NoseUp, 0.2f, true, 3.7f, 4.7f},
        {NoseDown, 0.2f, true, -5.0f, -4.0f},
        // The shortest tap, two frames, left alone: the nose stays about a
        // degree down.
        {NoseDown, 0.04f, false, -3.5f, -2.0f},
    };
    for (const TapRow& row : taps) {
        const char* name = row.key == NoseUp ? "Down" : "Up";
        SCOPED_TRACE(testing::Message() << name << " " << row.tap << " s");
        YPlane* p = AtRaceSpeed();
        ASSERT_TRUE(p);
        const float from = p->m_position.y;
        m_pitchHold = row.key;
        Fly(row.tap);
        m_pitchHold = 0;
        Fly(0.5f);
        const float pitch = FoldAngle180(p->m_angles.x);
        if (!row.pair) {
            Fly(14.5f);
            ASSERT_TRUE(e->m_rules);
            const float change = p->m_position.y - from;
            printf("[ race guide ] 4. Line up: %s %.2f s alone tilts the nose %.1f degrees: %+.1f m in 15 s\n", name,
                   row.tap, pitch, change);
            EXPECT_GE(change, row.least);
            EXPECT_LE(change, row.most);
            continue;
        }
        Fly(2.5f);
        m_pitchHold = row.key == NoseUp ? NoseDown : NoseUp;
        Fly(row.tap);
        m_pitchHold = 0;
        Fly(5.0f);
        ASSERT_TRUE(e->m_rules);
        const float change = p->m_position.y - from;
        printf("[ race guide ] 4. Line up: %s %.1f s tilts the nose %.1f degrees; the other key as long 3 s later: "
               "%+.1f m 5 s after it, the nose at %.1f\n",
               name, row.tap, pitch, change, FoldAngle180(p->m_angles.x));
        EXPECT_GE(change, row.least);
        EXPECT_LE(change, row.most);
        EXPECT_LT(std::fabs(FoldAngle180(p->m_angles.x)), 1.0f) << "the nose level again";
    }

    // The taps as a hand gives them in the window: frames of 11 to 42 ms,
    // and each tap up to 50 ms longer or shorter than 0.1 s. A tap of Down
    // (or Up), the other key "as long" 3 s later, then the horizon looked
    // at every half second and brought back to the middle by touches (the
    // key against the tilt as briefly as a hand can: a frame, or up to
    // 50 ms) until the nose is within a degree of level. How far each tap
    // tilts the nose, the tilt the pair leaves, the touches and the
    // height it all moves the plane by.
    YPlane* p = AtRaceSpeed();
    ASSERT_TRUE(p);
    m_ringHeight = 0.0f;
    const YVector from = p->m_position + YVector(0.0f, 10.0f, 0.0f);
    const float heading = p->m_angles.y;
    FrameRate(0);
    const int jitters[][2] = {{0, 0}, {50, -50}, {-50, 50}, {50, 50}, {-50, -50}};
    float leastTilt = 90.0f, mostTilt = 0.0f, mostLeft = 0.0f, leastMoved = 90.0f, mostMoved = 0.0f;
    int mostTouches = 0;
    for (const int key : {NoseUp, NoseDown})
        for (const auto& jitter : jitters) {
            const char* name = key == NoseUp ? "Down" : "Up";
            SCOPED_TRACE(testing::Message() << name << " first, " << jitter[0] << " and " << jitter[1] << " ms");
            PutPlane(from, heading);
            Fly(0.5f);
            const float y0 = p->m_position.y;
            Jitter({jitter[0], jitter[1]});
            m_pitchHold = key;
            Hold(0.1f, 0);
            m_pitchHold = 0;
            Fly(0.5f);
            const float tilt = FoldAngle180(p->m_angles.x);
            Fly(2.5f);
            m_pitchHold = key == NoseUp ? NoseDown : NoseUp;
            Hold(0.1f, 0);
            m_pitchHold = 0;
            Fly(0.5f);
            const float left = FoldAngle180(p->m_angles.x);
            // The horizon back on the middle: touches against the tilt.
            Jitter({0, 50});
            int touches = 0;
            for (; touches < 20 && e->m_rules && std::fabs(FoldAngle180(p->m_angles.x)) > 1.0f; ++touches) {
                m_pitchHold = FoldAngle180(p->m_angles.x) > 0.0f ? NoseDown : NoseUp;
                Hold(0.0f, 0);
                m_pitchHold = 0;
                Fly(0.5f);
            }
            Jitter({});
            Fly(5.0f);
            ASSERT_TRUE(e->m_rules);
            const float moved = std::fabs(p->m_position.y - y0), after = FoldAngle180(p->m_angles.x);
            printf("[ race guide ] 4. Line up with uneven frames: %s 0.1 s %+d ms tilts the nose %.1f degrees; the other "
                   "key %+d ms 3 s later leaves %.1f; %d touches, then %.1f; %.1f m %s 5 s later\n",
                   name, jitter[0], std::fabs(tilt), jitter[1], left, touches, after, moved,
                   (p->m_position.y > y0) == (key == NoseUp) ? "the tap's way" : "against it");
            EXPECT_LE(std::fabs(after), 1.5f) << "the nose level after the touches";
            EXPECT_LE(std::fabs(tilt), 6.5f);
            EXPECT_LE(std::fabs(left), 6.0f);
            EXPECT_LE(touches, 8);
            leastTilt = std::min(leastTilt, std::fabs(tilt));
            mostTilt = std::max(mostTilt, std::fabs(tilt));
            mostLeft = std::max(mostLeft, std::fabs(left));
            leastMoved = std::min(leastMoved, moved);
            mostMoved = std::max(mostMoved, moved);
            mostTouches = std::max(mostTouches, touches);
        }
    printf("[ race guide ] 4. Line up with uneven frames, each tap 0.1 s give or take 50 ms: a tap tilts the nose %.1f "
           "to %.1f degrees, the pair leaves %.1f at most, %d touches level it; the plane %.1f to %.1f m higher or "
           "lower (docs/figures.md, \"Flying the air race, step by step\", step 4)\n",
           leastTilt, mostTilt, mostLeft, mostTouches, leastMoved, mostMoved);
}
#endif

#if defined(RCV_DATA_DIR)
// Step 1's take-off as a hand holds it in the window: frames of 11 to 42
// ms, and Down ("about a second, until the wheels leave") and Up ("as
// long") each up to 50 ms longer or shorter than the other. Up let go, the
// nose keeps what the two holds leave; the horizon brought back to the
// middle by touches (as briefly as a hand can: a frame, or up to 50 ms)
// levels it. The height then against the rings' (step 1: "the rings'
// height").
TEST_F(GuideRace, TheTakeOffAsAHandHoldsItLevelsAtTheRingsHeight)
{
    const int jitters[][2] = {{0, 0}, {50, -50}, {-50, 50}, {50, 50}, {-50, -50}};
    float lowest = 1.0e9f, highest = -1.0e9f, mostTilt = 0.0f;
    for (const int fps : {25, 50, 90, 0})
        for (const auto& jitter : jitters) {
            SCOPED_TRACE(testing::Message() << fps << " frames a second (0: uneven), Down " << jitter[0] << " ms, Up "
                                            << jitter[1] << " ms");
            if (e->m_rules) TearDown(), SetUp();
            Begin("p40plane");
            FrameRate(fps);
            Jitter({jitter[0], jitter[1]});
            ASSERT_TRUE(TakeOff());
            Jitter({});
            YPlane* p = Player();
            Fly(0.5f);
            const float tilt = FoldAngle180(p->m_angles.x);
            ASSERT_TRUE(NextRing());
            const float ring = NextRing()->m_position.y, up = p->m_position.y - ring;
            // Left alone 20 s, on the way to the first ring.
            Fly(20.0f);
            ASSERT_TRUE(e->m_rules);
            const float later = p->m_position.y - ring;
            printf("[ take-off ] %d frames a second (0: uneven), Down %+d ms, Up %+d ms: the nose %+.1f degrees as Up is "
                   "let go, %+.1f m over the rings; 20 s later %+.1f m\n",
                   fps, jitter[0], jitter[1], tilt, up, later);
            EXPECT_LE(std::fabs(tilt), 2.0f) << "nearly level";
            for (const float h : {up, later}) {
                EXPECT_LE(std::fabs(h), 6.0f) << "about the rings' height";
                lowest = std::min(lowest, h);
                highest = std::max(highest, h);
            }
            mostTilt = std::max(mostTilt, std::fabs(tilt));
        }
    printf("[ take-off ] each hold give or take 50 ms: the nose within %.1f degrees of level as Up is let go; %+.1f to "
           "%+.1f m over the rings then and 20 s later (docs/figures.md, \"Flying the air race, step by step\", step "
           "1)\n",
           mostTilt, lowest, highest);
}
#endif

#if defined(RCV_DATA_DIR)
// Step 4's pairs, and the roll out of step 3's turn, as a hand presses them
// in the window: the window draws 25 to 90 frames a second, unevenly under
// load (frames of 11 to 42 ms), and a hand's hold comes out up to 50 ms
// longer or shorter than meant. At race speed, level, the bank key held
// 0.3 s or 0.6 s, a second's wait, the other key "as long" (or a second's
// hold, the bank kept on four seconds, the other key a second): the bank
// the pair leaves a second later; then the guide's way to take it out, a
// tap (a tenth of a second, give or take the same) of the key against the
// lean and a half second's look, until the horizon lies flat. The
// figures land in docs/figures.md ("Flying the air race, step by step").
TEST_F(GuideRace, WhatBankALineUpPairLeavesAndTheTapsThatTakeItOut)
{
    struct Pair {
        float hold, kept;  // seconds of each key, and from letting the first go to pressing the other
    } pairs[] = {{0.3f, 1.0f}, {0.6f, 1.0f}, {1.0f, 4.0f}};
    // The first key's jitter, then the other's: as written, each extreme.
    const int jitters[][2] = {{0, 0}, {50, -50}, {-50, 50}, {50, 50}, {-50, -50}};
    float mostLeft[3] = {0.0f, 0.0f, 0.0f};
    int mostTaps = 0;
    for (const int fps : {25, 90, 0}) {
        SCOPED_TRACE(testing::Message() << (fps ? fps : 0) << " frames a second (0: uneven)");
        YPlane* p = AtRaceSpeed();
        ASSERT_TRUE(p);
        m_ringHeight = 0.0f;  // no pitch key in the pair
        const YVector from = p->m_position + YVector(0.0f, 4.0f, 0.0f);
        const float heading = p->m_angles.y;
        FrameRate(fps);
        for (size_t row = 0; row < std::size(pairs); ++row) {
            const Pair& pair = pairs[row];
            for (const auto& jitter : jitters) {
                SCOPED_TRACE(testing::Message() << pair.hold << " s, " << jitter[0] << " and " << jitter[1] << " ms");
                PutPlane(from, heading);
                Fly(0.5f);
                ASSERT_TRUE(e->m_rules);
                Jitter({jitter[0], jitter[1]});
                const float first = Hold(pair.hold, Right);
                Fly(pair.kept);
                const float second = Hold(pair.hold, Left);
                Fly(1.0f);
                ASSERT_TRUE(e->m_rules);
                const float left = FoldAngle180(p->m_angles.z);
                // Taken out: taps against the lean, give or take 50 ms each.
                Jitter({50, -50});
                const int taps = LevelByTaps();
                Jitter({});
                const float after = FoldAngle180(p->m_angles.z);
                printf("[ race guide ] 4. Line up at %s: %.1f s (held %.2f s), %.0f s on, the other key %.2f s: "
                       "%.1f degrees of bank a second later; %d taps against the lean leave %.1f\n",
                       fps ? (std::to_string(fps) + " frames a second").c_str() : "uneven frames", pair.hold, first,
                       pair.kept, second, std::fabs(left), taps, std::fabs(after));
                EXPECT_LE(std::fabs(left), 6.5f);
                EXPECT_LE(std::fabs(after), 2.0f) << "level after the taps";
                EXPECT_LE(taps, 4);
                mostLeft[row] = std::max(mostLeft[row], std::fabs(left));
                mostTaps = std::max(mostTaps, taps);
            }
        }
    }
    printf("[ race guide ] 4. Line up: a pair of 0.3 s leaves %.1f degrees of bank at most, of 0.6 s %.1f; the turn's "
           "roll out %.1f; taken out by %d taps at most (docs/figures.md, \"Flying the air race, step by step\", step "
           "4)\n",
           mostLeft[0], mostLeft[1], mostLeft[2], mostTaps);
}
#endif

#if defined(RCV_DATA_DIR)
namespace {

// The finish banner: the course's last waypoint.
YWaypoint* FinishBanner(YGameObjects* e)
{
    return e->m_waypoints && !e->m_waypoints->IsEmpty() ? e->m_waypoints->GetTail() : nullptr;
}
// The ring of the course index (0 the first).
YWaypoint* Ring(YGameObjects* e, int index)
{
    for (POSITION at = e->m_waypoints ? e->m_waypoints->GetHeadPosition() : nullptr; at;) {
        YWaypoint* ring = e->m_waypoints->GetNext(at);
        if (ring && ring != FinishBanner(e) && ring->m_index == index) return ring;
    }
    return nullptr;
}
int CourseLength(YGameObjects* e) { return e->m_waypoints ? static_cast<int>(e->m_waypoints->GetCount()) : 0; }

}  // namespace

// The finish as the rules count it. On every sample course the banner
// stands straight on from the fifth ring, the last leg's length beyond it;
// a plane on its third lap that has taken the fifth ring has it as its next
// waypoint, and a pass ends the race when it goes within a few metres of the
// flag's middle, whatever side it passes on. docs/guide.md's step 6 quotes
// these figures; they land in docs/figures.md ("Flying the air race, step
// by step").
TEST_F(GuideRace, TheFinishBannerCountsAPassNearTheFlag)
{
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(testing::Message() << "airrace" << level);
        if (e->m_rules) TearDown(), SetUp();
        Begin("p40plane", "airrace", 2, level);
        YWaypoint* finish = FinishBanner(e);
        ASSERT_TRUE(finish);
        const int n = CourseLength(e);
        ASSERT_EQ(n - 2, finish->m_index);
        const YVector fourth = Ring(e, n - 4)->m_position, fifth = Ring(e, n - 3)->m_position;
        YVector leg = fifth - fourth, on = finish->m_position - fifth;
        leg.y = on.y = 0.0f;
        const float off = FoldAngle180((std::atan2(on.x, on.z) - std::atan2(leg.x, leg.z)) * 57.29578f);
        printf("[ finish ] airrace%d: the banner %.0f m beyond the fifth ring, %.1f degrees off the line from the "
               "fourth, %.1f m up (the ring %.1f m)\n",
               level, on.Length(), off, finish->m_position.y, fifth.y);
        EXPECT_NEAR(off, 0.0f, 3.0f);
        EXPECT_NEAR(on.Length(), 80.0f, 10.0f);
        EXPECT_NEAR(finish->m_position.y, fifth.y, 1.0f);
    }

    // Passes on the default plane at race speed, flown straight and level
    // from 50 m out along the last leg's line and 20 degrees either side of
    // it, that much to the side of the flag's middle and above or below it.
    struct Pass {
        float side, up;
        bool counts;  // false: it must not count; the edge rows are only printed
        bool sure;
    } passes[] = {
        {0.0f, 0.0f, true, true},   {2.0f, 0.0f, true, true},    {-2.0f, 0.0f, true, true},
        {4.0f, 0.0f, true, true},   {-4.0f, 0.0f, true, true},   {0.0f, 3.0f, true, true},
        {0.0f, -3.0f, true, true},  {5.0f, 0.0f, true, false},   {-5.0f, 0.0f, true, false},
        {6.0f, 0.0f, false, false}, {-6.0f, 0.0f, false, false}, {0.0f, 5.0f, true, false},
        {0.0f, -5.0f, true, false}, {8.0f, 0.0f, false, true},   {-8.0f, 0.0f, false, true},
        {0.0f, 8.0f, false, true},  {0.0f, -8.0f, false, true},  {6.0f, 6.0f, false, true},
    };
    float counted = 0.0f, missed = 1.0e9f;
    for (const float aside : {0.0f, 20.0f, -20.0f})
        for (const Pass& pass : passes) {
            SCOPED_TRACE(testing::Message() << "from " << aside << " degrees off the line, " << pass.side
                                            << " m right, " << pass.up << " m up");
            YPlane* p = AtRaceSpeed(2.0f);
            ASSERT_TRUE(p);
            YWaypoint* finish = FinishBanner(e);
            const int n = CourseLength(e);
            // The third lap's fifth ring just taken: the banner is next.
            p->m_lap = 3;
            e->m_rules->m_currentWaypoint = finish;
            finish->m_active = 1;
            const YVector fifth = Ring(e, n - 3)->m_position;
            const float heading = std::atan2(finish->m_position.x - fifth.x, finish->m_position.z - fifth.z) +
                                  aside / 57.29578f;
            const YVector forward(std::sin(heading), 0.0f, std::cos(heading)), right(forward.z, 0.0f, -forward.x);
            const YVector at = finish->m_position - forward * 50.0f + right * pass.side + YVector(0.0f, pass.up, 0.0f);
            const float speed = p->GetSpeed();
            e->m_world->UnplaceActor(p);
            p->m_position = p->m_previousPosition = at;
            p->m_angles = YVector(0.0f, WrapAngle360(heading * 57.29578f), 0.0f);
            p->m_forward = p->m_angles.FromAngles();
            p->m_up = YVector(0.0f, 1.0f, 0.0f);
            p->m_velocity = p->m_forward * speed;
            e->m_world->PlaceActor(p, &at);
            float nearest = 1.0e9f;
            for (int i = 0; i < 400 && e->m_rules && !p->m_raceEnded; ++i) {
                Frame(0);
                nearest = std::min(nearest, (p->m_position - finish->m_position).Length());
            }
            const bool ended = p->m_raceEnded != 0;
            printf("[ finish ] from %+.0f degrees, %+.0f m right, %+.0f m up: nearest %.1f m, %s\n", aside, pass.side,
                   pass.up, nearest, ended ? "counted" : "not counted");
            if (pass.sure) {
                EXPECT_EQ(pass.counts, ended) << "nearest " << nearest << " m";
            }
            if (ended)
                counted = std::max(counted, nearest);
            else
                missed = std::min(missed, nearest);
        }
    printf("[ finish ] a pass counts within %.1f m of the flag's middle; the nearest that missed %.1f m "
           "(docs/figures.md, \"Flying the air race, step by step\", step 6)\n",
           counted, missed);
    EXPECT_GE(counted, 4.0f);
    EXPECT_LE(missed, 8.0f);
}
#endif

#if defined(RCV_DATA_DIR)
// "You've Been Disrupted!" in the middle of step 3's turn: the rival's
// disruptor takes the keys for 15 s and the plane turns on in the bank it
// had, far past the ring. When the keys come back, the guide's way back
// (docs/guide.md, "When things go wrong"; the figures in docs/figures.md):
// level the wings (the other key held as long as the bank key was, unless
// the keys went before it was pressed); a ring to a side or behind within 80 m is flown away
// from, straight, until it is that far; then step 3 from the start. Struck 0 to 6 s into the turn toward each
// ring of a lap, the plane takes nearly every ring it was turning to.
TEST_F(GuideRace, AfterTheDisruptorMidTurnTheGuideFindsTheRingAgain)
{
    const Style guide = {0.0f, 25.0f, 10.0f, 0.3f, 6.0f, 0.6f};
    // At 50 frames a second with each hold as written; then with the
    // window's uneven frames and each hold 50 ms longer and shorter in turn.
    int taken = 0, legs = 0, handTaken = 0, handLegs = 0;
    for (int run = 0; run < 10; ++run) {
        const float struck = std::vector<float>{0.0f, 0.5f, 2.0f, 4.0f, 6.0f}[run % 5];
        const bool hand = run >= 5;
        SCOPED_TRACE(testing::Message() << "struck " << struck << " s into the turn"
                                        << (hand ? ", uneven frames, holds +50 and -50 ms" : ""));
        if (e->m_rules) TearDown(), SetUp();
        m_frameMs = 20;
        m_unevenMs.clear();
        Jitter({});
        Begin("p40plane");
        if (hand) {
            FrameRate(0);
            Jitter({50, -50});
        }
        ASSERT_TRUE(TakeOff());
        ASSERT_TRUE(FlyLeg(guide, 150.0f).taken) << "the first ring";
        YPlane* p = Player();
        YPlane* rival = e->m_opponentPlane;
        ASSERT_TRUE(p && rival);
        for (int ring = 1; ring <= 5 && e->m_rules; ++ring) {
            YWaypoint* next = NextRing();
            ASSERT_TRUE(next);
            const int passed = p->m_waypointsPassed;
            m_ringHeight = next->m_position.y;
            // Step 3's turn: the bank key of the ring's side, then the bank
            // kept on; the rival's disruptor strikes that long after the
            // press.
            const int key = Off(next->m_position) > 0.0f ? Right : Left, other = key == Right ? Left : Right;
            const float hold = std::min(struck, 1.0f);
            if (hold > 0.0f) Hold(hold, key);
            Fly(struck - hold);
            YPowerUp* disruptor = new YPowerUp(rival->m_position, YPowerUp::Disruptor, false);
            e->m_world->AddActor(disruptor);
            disruptor->m_owner = rival;
            rival->m_heldPowerUp = disruptor;
            disruptor->ApplyEffect();
            ASSERT_TRUE(p->m_disrupted);
            // The rest of the second's hold while the keys are gone, then
            // nothing until they come back.
            Fly(1.0f - hold, key);
            while (p->m_disrupted && e->m_rules) Fly(0.02f);
            ASSERT_TRUE(e->m_rules);
            rival->m_heldPowerUp = nullptr;
            disruptor->m_owner = nullptr;
            const float bank = FoldAngle180(p->m_angles.z), off = Off(next->m_position), d = Distance(next->m_position);
            // Struck with the key down, let go while the keys were gone: the
            // plane kept the bank it had, no more than a second's hold gives.
            EXPECT_LT(std::fabs(bank), 50.0f);
            // The way back: the wings levelled; a ring off to a side or
            // behind within 80 m lies inside the turning circle, so the
            // plane flies on straight until it is that far; then step 3
            // from the start.
            if (p->m_waypointsPassed == passed && struck > 0.0f) {
                // As long as the bank key was held: a key down as the keys
                // went banks on until it is let go.
                Hold(1.0f, other);
                Fly(0.5f);
                LevelByTaps();
            }
            float straight = 0.0f;
            while (p->m_waypointsPassed == passed && Distance(next->m_position) < 80.0f &&
                   std::fabs(Off(next->m_position)) > 30.0f && straight < 15.0f && e->m_rules) {
                Fly(0.1f);
                straight += 0.1f;
            }
            Leg leg;
            const bool took = p->m_waypointsPassed != passed || (leg = FlyLeg(guide, 90.0f)).taken;
            printf("[ disrupted ]%s %.1f s into the turn to ring %d: the keys back at %.0f degrees of bank, the ring "
                   "%.0f degrees off at %.0f m; flown on straight %.1f s: %s\n",
                   hand ? " (a hand's holds)" : "", struck, ring, bank, off, d, straight, took ? "taken" : "missed");
            if (!took)
                printf("[ disrupted ] missed: passed %.0f m to the side, %.0f m above; at the end %.0f m off, %.0f "
                       "degrees, %.0f m above it\n",
                       leg.missSide, leg.missHeight, Distance(next->m_position), Off(next->m_position),
                       p->m_position.y - next->m_position.y);
            ++(hand ? handLegs : legs);
            (hand ? handTaken : taken) += took ? 1 : 0;
            // On to the next ring by the guide: the disruptor once a leg.
            if (ring < 5 && e->m_rules && !FlyLeg(guide, 40.0f).taken) break;
        }
    }
    printf("[ disrupted ] the way back took %d rings of %d; with uneven frames and a hand's holds %d of %d "
           "(docs/figures.md, \"Flying the air race, step by step\", \"When things go wrong\")\n",
           taken, legs, handTaken, handLegs);
    EXPECT_GE(taken, legs - 2);
    EXPECT_GE(handTaken, handLegs - 2);
}

// A ring met 10 to 25 degrees off the nose 60 to 140 m out, either side:
// step 4's pairs alone turn the nose a few degrees at a time and the ring
// slips aside until it lies inside the turning circle; docs/guide.md's step 4
// takes step 3's turn for a ring 10 to 25 degrees off from 60 m out (a
// second's hold, a moment's rest, the other key a second once the ring is
// nearly in the middle), and the pairs after it. Both are flown: the pairs
// alone print what they take, the guide's way must take every ring. Flown
// in air race practice (the rings in turn, no rival, no clock) on the
// default plane at race speed, put level at the ring's height on the
// course's line into it and that far off, at the window's frame rates (25
// to 90 frames a second, and uneven frames); the pass's nearest to the
// ring's middle. The figures land in docs/figures.md ("Flying the air
// race, step by step").
TEST_F(GuideRace, ARingMetTenToTwentyFiveDegreesOffIsTakenByTheGuidesTurn)
{
    const Style pairsOnly = {0.0f, 25.0f, 10.0f, 0.3f, 6.0f, 0.6f};
    const Style guide = {0.0f, 9.5f, 10.0f, 0.3f, 6.0f, 0.6f, 0.3f};
    struct Rate {
        int fps;  // 0: uneven
        const Style* style;
        const char* what;
        std::vector<int> jitter;  // milliseconds added to each hold in turn
    } rates[] = {{50, &pairsOnly, "pairs only", {}},
                 {0, &guide, "the guide", {}},
                 {0, &guide, "the guide, holds +50 and -50 ms in turn", {50, -50}},
                 {0, &guide, "the guide, holds -50 and +50 ms in turn", {-50, 50}},
                 {0, &guide, "the guide, every hold 50 ms long", {50}},
                 {0, &guide, "the guide, every hold 50 ms short", {-50}}};
    for (const Rate& rate : rates) {
        if (e->m_rules) TearDown(), SetUp();
        m_frameMs = 20;
        m_unevenMs.clear();
        Jitter({});
        Begin("p40plane", "airrace", 2, 0, false, true);
        ASSERT_TRUE(TakeOff());
        Fly(2.0f);
        FrameRate(rate.fps);
        Jitter(rate.jitter);
        int taken = 0, cases = 0;
        float worst = 0.0f;
        for (const float metres : {30.0f, 40.0f, 45.0f, 50.0f, 55.0f, 60.0f, 80.0f, 110.0f, 140.0f})
            for (const float degrees : {10.0f, 14.0f, 18.0f, 22.0f, 25.0f, 35.0f})
                for (const float side : {1.0f, -1.0f}) {
                    const float off = degrees * side;
                    SCOPED_TRACE(testing::Message() << rate.what << " at " << rate.fps << " frames a second: " << off
                                                    << " degrees off at " << metres << " m");
                    YWaypoint* ring = NextRing();
                    ASSERT_TRUE(ring && e->m_rules);
                    // The course's line into the ring.
                    YVector before = ring->m_position;
                    for (POSITION at = e->m_waypoints->GetHeadPosition(); at;) {
                        YWaypoint* w = e->m_waypoints->GetNext(at);
                        if (w && w->m_index == (ring->m_index + 4) % 5) before = w->m_position;
                    }
                    const float heading = std::atan2(ring->m_position.x - before.x, ring->m_position.z - before.z);
                    const float bearing = heading + off / 57.29578f;
                    // A ring more than 20 degrees off within 50 m, or more than
                    // 25 within 80 m, lies inside the turning circle ("When
                    // things go wrong"): met so at tree height (10 m under
                    // the rings), the plane flies on straight, climbing back
                    // to the rings' height, five seconds or more, then turns
                    // back by step 3.
                    const bool inside = rate.style == &guide && ((metres < 50.0f && degrees > 20.0f) || (metres < 80.0f && degrees > 25.0f));
                    YVector at = ring->m_position - YVector(std::sin(bearing), 0.0f, std::cos(bearing)) * metres;
                    if (inside) at.y -= 10.0f;
                    PutPlane(at, heading * 57.29578f);
                    m_watching = true;
                    m_watched = ring->m_position;
                    m_nearest = 1.0e9f;
                    float lowest = 1.0e9f, straight = 0.0f;
                    if (inside) {
                        m_ringHeight = ring->m_position.y;
                        for (; straight < 20.0f && e->m_rules &&
                               (straight < 5.0f || Player()->m_position.y < m_ringHeight - 2.0f);
                             straight += 0.1f) {
                            Fly(0.1f);
                            lowest = std::min(lowest, Player()->m_position.y -
                                                          e->m_world->TerrainHeightAt(Player()->m_position.x,
                                                                                      Player()->m_position.z));
                        }
                    }
                    const Leg leg = FlyLeg(*rate.style, 60.0f);
                    m_watching = false;
                    printf("[ ring off ] %s, %d frames a second: %+.0f degrees at %.0f m%s: %s, nearest %.1f m to its "
                           "middle\n",
                           rate.what, rate.fps, off, metres,
                           inside ? (" (inside the circle, 10 m low: straight " + std::to_string(straight).substr(0, 4) +
                                     " s, then the turn)")
                                        .c_str()
                                  : "",
                           leg.taken ? "taken" : "missed", m_nearest);
                    if (inside) {
                        EXPECT_GE(lowest, 5.0f) << "well over the grass";
                    }
                    ++cases;
                    taken += leg.taken ? 1 : 0;
                    if (leg.taken) worst = std::max(worst, m_nearest);
                    if (rate.style == &guide) {
                        EXPECT_TRUE(leg.taken) << "passed " << leg.missSide << " m to the side, " << leg.missHeight
                                               << " m above; nearest " << m_nearest;
                    }
                    // Clear of the ring before the next case.
                    Fly(1.0f);
                }
        printf("[ ring off ] %s, %d frames a second: %d rings of %d taken, the farthest pass taken %.1f m from the "
               "middle\n",
               rate.what, rate.fps, taken, cases, worst);
    }
}

// Balloon drop part two: the way onto a board's north-south line from
// anywhere, as docs/guide.md's balloon drop step 3 gives it, read only from
// the radar (the board's square, the arrowhead past the rim; 65 pixels to
// the rim, 120 m) and the compass letter atop it (N is the plane's heading
// 0, E 90): turns 12 m over the board's top; the turn toward the board's arrowhead or
// square and on until the square is halfway to the rim; the turn to the
// nearer of E and W and on until the square is a quarter of the way to the
// rim behind (round to the other letter first when it is already further);
// the turn to N or S, the one toward the board, and on past it until its
// square is two thirds of the way to the rim behind (or "Weak Signal"
// shows); a half turn toward its
// side to the other letter; on the run-in, a pair of 0.3 s toward the board
// while its square stands a pixel or more to a side of straight above
// yours, the horizon levelled after each, the height brought to 5 m over
// the board's top, and Space as the board's square is a third over yours
// (6 m short). Boards met from every side, near and far, the boards of the
// layout in turn, each the last one not struck, in part two of a balloon
// round against the easiest rival.
namespace {
struct BoardCase {
    float around;   // degrees round the board from its south face's line (90: east of it)
    float metres;   // from the board
    float heading;  // the plane's heading, degrees from the bearing to the board (0: flying at it)
};
}  // namespace

class GuideBalloon : public GuideRace {
protected:
    static constexpr float kPixel = 120.0f / 65.0f;
    static constexpr float kRim = 65.0f;  // radar pixels to the rim (120 m)
    int m_blind = 0;  // turns begun with the board past the rim, only its arrowhead showing
    float Heading() const { return Player()->m_angles.y; }
    // Step 3's turn to the heading: a bank key held a second (toward the
    // shorter side unless said), the bank kept on until the heading is
    // within 10 degrees, the other key a second, a moment's rest.
    void TurnTo(float heading, int key = 0)
    {
        float off = FoldAngle180(heading - Heading());
        if (std::fabs(off) < 5.0f) return;
        if (!key) key = off > 0.0f ? Right : Left;
        const int other = key == Right ? Left : Right;
        Hold(1.0f, key);
        for (float t = 0.0f; t < 40.0f && Flying(); t += 0.02f) {
            off = FoldAngle180(heading - Heading());
            if (std::fabs(off) <= 10.0f) break;
            Fly(0.02f);
        }
        Hold(1.0f, other);
        Fly(0.5f);
        LevelByTaps();
    }
    bool Flying() const
    {
        return e->m_rules && Player()->m_crashState == YPlane::CrashNone && !Player()->IsOnGround();
    }
    // Metres east and north from the plane to the point.
    YVector To(const YVector& at) const { return at - Player()->m_position; }
    struct Run {
        bool struck = false, crashed = false, dropped = false;
        float aside = 0.0f;  // metres east (+) or west of the board's middle as the plane passes it
        float over = 0.0f;   // metres over its top then
        float seconds = 0.0f;
    };
    // What the radar shows of the board: while it is inside the rim, its
    // square's pixels ahead of (above) and right of yours; past the rim only
    // the arrowhead, toward it.
    struct Seen {
        bool inside;
        float up, right;
    };
    Seen Radar(const YTarget* board) const
    {
        YVector d = To(board->m_position);
        d.y = 0.0f;
        const float h = Heading() / 57.29578f;
        return {d.Length() < 120.0f, (d.x * std::sin(h) + d.z * std::cos(h)) / kPixel,
                (d.x * std::cos(h) - d.z * std::sin(h)) / kPixel};
    }
    bool Weak() const { return Player()->m_signalState == 1; }
    // From where the plane is, onto the board's line and the drop, read by
    // the radar (the board's square, or the arrowhead past the rim) and the
    // compass letter atop it.
    Run FlyToBoard(YTarget* board, float top)
    {
        Run run;
        YPlane* p = Player();
        const float start = e->m_gameClock * 0.001f;
        auto height = [&](float over) { m_ringHeight = board->m_position.y + top + over; };
        // Turns 12 m over the board's top, above the others' too when it is
        // the big one (its top 16 m up).
        height(12.0f);
        // Over the ground's rises too (the hill in the south-east): climbed
        // to as they come, as the view shows them.
        m_floor = 12.0f;
        m_steepest = 10.0f;
        m_heightGain = 1.0f;
        // Toward the board: its arrowhead or square atop the radar, and on
        // until the square is halfway to the rim.
        const YVector to = To(board->m_position);
        TurnTo(std::atan2(to.x, to.z) * 57.29578f);
        for (float t = 0.0f; t < 60.0f && Radar(board).up > 0.5f * kRim && Flying(); t += 0.1f) Fly(0.1f);
        // E or W atop the radar, the nearer, and on until the square is a
        // quarter of the way to the rim behind; round to the other letter
        // first (toward the square's side) when it is already further.
        auto square = [](float off) { return off * off; };
        float cross = square(FoldAngle180(90.0f - Heading())) < square(FoldAngle180(270.0f - Heading())) ? 90.0f : 270.0f;
        TurnTo(cross);
        if (Radar(board).up < -0.25f * kRim)
            TurnTo(cross = WrapAngle360(cross + 180.0f), Radar(board).right > 0.0f ? Right : Left);
        for (float t = 0.0f; t < 60.0f && Radar(board).up > -0.25f * kRim && Flying(); t += 0.1f) Fly(0.1f);
        m_blind += Radar(board).inside ? 0 : 1;
        // N or S atop it, the one toward the board (its square above
        // yours), and on past it until the square is two thirds of the way
        // to the rim behind.
        const float pass = To(board->m_position).z > 0.0f ? 0.0f : 180.0f;
        TurnTo(pass);
        // "Weak Signal" on the screen: the half turn at once.
        for (float t = 0.0f; t < 60.0f && Radar(board).up > -2.0f / 3.0f * kRim && !Weak() && Flying(); t += 0.1f)
            Fly(0.1f);
        m_blind += Radar(board).inside ? 0 : 1;
        // A half turn toward its side, to the other letter: the run-in.
        const bool north = pass == 180.0f;
        TurnTo(north ? 0.0f : 180.0f, Radar(board).right > 0.0f ? Right : Left);
        m_blind += Radar(board).inside ? 0 : 1;
        // The run-in: the board's square kept on the line by gentle pairs,
        // the height set from 50 m out, the drop by the radar.
        auto along = [&]() { return To(board->m_position).z * (north ? 1.0f : -1.0f); };
        // Metres the board lies right of the nose's line: its square to the
        // right of straight above yours.
        auto across = [&]() {
            const YVector d = To(board->m_position);
            const float h = Heading() / 57.29578f;
            return d.x * std::cos(h) - d.z * std::sin(h);
        };
        float passAside = 0.0f, passOver = 0.0f;
        bool passed = false;
        m_floor = 0.0f;
        m_steepest = 10.0f;
        m_heightGain = 1.0f;
        height(5.0f);
        for (float t = 0.0f; t < 60.0f && Flying(); t += 0.1f) {
            if (!run.dropped && along() <= 6.0f) {
                p->OnCommand(41, "", 1);  // Space
                p->OnCommand(41, "", 3);
                run.dropped = true;

            }
            if (along() < 0.0f && !passed) {
                passed = true;
                passAside = -across() * (north ? 1.0f : -1.0f);
                passOver = p->m_position.y - (board->m_position.y + top);
            }
            if (along() < -30.0f) break;
            if (!run.dropped && along() > 40.0f && std::fabs(across()) > kPixel) {
                const int key = across() > 0.0f ? Right : Left, other = key == Right ? Left : Right;
                // A pair toward it: 0.3 s, a second's wait, the other key as
                // long, a moment's rest.
                Hold(0.3f, key);
                Fly(1.0f);
                Hold(0.3f, other);
                Fly(0.5f);
                LevelByTaps();
                continue;
            }
            Fly(0.1f);
        }
        m_steepest = 5.0f;
        m_heightGain = 0.4f;
        Fly(2.0f);
        run.crashed = p->m_crashState != YPlane::CrashNone || p->IsOnGround();

        run.struck = board->m_hitByPlayer != 0;
        run.aside = passAside;
        run.over = passOver;
        run.seconds = e->m_gameClock * 0.001f - start;
        return run;
    }
    // A balloon round on the default plane taken off by the guide and put
    // into part two, with balloons to drop.
    bool PartTwo()
    {
        if (e->m_rules) TearDown(), SetUp();
        m_unevenMs.clear();
        m_frameMs = 20;
        Jitter({});
        Begin("p40plane", "balloon", 0, 0);
        if (!TakeOff()) return false;
        e->m_rules->ModeEvent();
        e->m_rules->m_phaseLength = 3600;
        return e->m_rules->m_state == YGameRules::StateSecondRun;
    }
};

TEST_F(GuideBalloon, OntoABoardsLineFromAnywhereAndTheDropStrikes)
{
    // Met from every side, near and far: flying at the board, and across its
    // line, away from it and 45 degrees off.
    std::vector<BoardCase> cases;
    for (const float around : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f})
        for (const float metres : {60.0f, 100.0f, 140.0f}) cases.push_back({around, metres, 0.0f});
    for (const BoardCase& c : {BoardCase{0.0f, 100.0f, 45.0f}, BoardCase{0.0f, 60.0f, 180.0f},
                               BoardCase{90.0f, 80.0f, 90.0f}, BoardCase{300.0f, 120.0f, -90.0f},
                               BoardCase{160.0f, 80.0f, 180.0f}, BoardCase{30.0f, 140.0f, 135.0f},
                               BoardCase{180.0f, 100.0f, 45.0f}, BoardCase{225.0f, 80.0f, -45.0f}})
        cases.push_back(c);
    // The window's frame rates and its uneven frames under load, each hold
    // as written; then uneven frames with each hold up to 50 ms longer or
    // shorter than written (the covering set: +50/-50 in turn, -50/+50, all
    // +50, all -50).
    struct Hand {
        int fps;
        std::vector<int> jitter;
    } hands[] = {{25, {}}, {90, {}}, {0, {}}, {0, {50, -50}}, {0, {-50, 50}}, {0, {50}}, {0, {-50}}};
    int writtenStruck = 0, writtenOnLine = 0, writtenRuns = 0, handStruck = 0, handRuns = 0, crashes = 0, runs = 0,
        blind = 0;
    for (const Hand& hand : hands) {
        const int fps = hand.fps;
        const char* const how = hand.jitter.empty()         ? ""
                                : hand.jitter.size() > 1   ? (hand.jitter[0] > 0 ? ", holds +50/-50 ms" : ", holds -50/+50 ms")
                                : hand.jitter[0] > 0       ? ", holds +50 ms"
                                                           : ", holds -50 ms";
        ASSERT_TRUE(PartTwo());
        FrameRate(fps);
        Jitter(hand.jitter);
        m_blind = 0;
        int struck = 0, n = 0, which = 0, onLine = 0, crashed = 0;
        float widest = 0.0f, highest = 0.0f, lowest = 1.0e9f;
        for (const BoardCase& c : cases) {
            SCOPED_TRACE(testing::Message() << fps << " frames a second (0: uneven)" << how << ": " << c.around
                                            << " degrees round, " << c.metres << " m, heading " << c.heading);
            if (!Flying()) {
                ASSERT_TRUE(PartTwo());
                FrameRate(fps);
                Jitter(hand.jitter);
            }
            // The boards in turn.
            std::vector<YTarget*> boards;
            for (POSITION at = e->m_targets->GetHeadPosition(); at;)
                if (YTarget* t = e->m_targets->GetNext(at)) boards.push_back(t);
            ASSERT_FALSE(boards.empty());
            YTarget* board = boards[which++ % boards.size()];
            // The last board not struck: the only square on the radar, and
            // past the rim the one the arrowhead points to.
            for (YTarget* other : boards) other->m_hitByPlayer = other == board ? 0 : 1;
            YPlane* p = Player();
            p->m_balloons = 5;
            p->m_dropTimer = 0;
            const float top = 3.5f * board->m_scale;
            const float a = c.around / 57.29578f;
            // Round from south of the board (-z) toward the east.
            YVector at = board->m_position + YVector(std::sin(a), 0.0f, -std::cos(a)) * c.metres;
            at.y = board->m_position.y + std::max(top + 8.0f, 22.0f);
            const float bearing = std::atan2(board->m_position.x - at.x, board->m_position.z - at.z) * 57.29578f;
            PutPlane(at, bearing + c.heading);
            const Run run = FlyToBoard(board, top);
            printf("[ board line ] %d frames a second%s: from %.0f degrees round the board, %.0f m, heading %+.0f off "
                   "it: %s, %.1f m %s of its middle, %.1f m over its top (the board %.1f m across), %.0f s\n",
                   fps, how, c.around, c.metres, c.heading,
                   run.crashed ? "crashed" : run.struck ? "struck" : run.dropped ? "missed" : "not dropped",
                   std::fabs(run.aside), run.aside > 0.0f ? "east" : "west", run.over, 3.0f * board->m_scale,
                   run.seconds);
            ++n;
            crashed += run.crashed ? 1 : 0;
            struck += run.struck ? 1 : 0;
            if (run.crashed) continue;
            // Onto the line: the pass within 3 m of the board's middle.
            onLine += std::fabs(run.aside) <= 3.0f ? 1 : 0;
            widest = std::max(widest, std::fabs(run.aside));
            highest = std::max(highest, run.over);
            lowest = std::min(lowest, run.over);
        }
        printf("[ board line ] %d frames a second%s: %d of %d struck, %d crashed; %d passed within 3 m of the board's "
               "middle, all within %.1f m, %.1f to %.1f m over its top; %d of %d readings for a turn made with the "
               "board past the rim (docs/guide.md, balloon drop step 3; docs/figures.md)\n",
               fps, how, struck, n, crashed, onLine, widest, lowest, highest, m_blind, 3 * n);
        runs += n;
        crashes += crashed;
        blind += m_blind;
        if (hand.jitter.empty()) {
            writtenStruck += struck;
            writtenOnLine += onLine;
            writtenRuns += n;
        } else {
            handStruck += struck;
            handRuns += n;
        }
    }
    // As written, 91 of 96 struck (31, 30 and 30; the misses a start 140 m
    // south-east of the south-west group's big board, which loses the
    // signal past the range from a far start, and two passes high); with a
    // hand's holds 87 of 128: each run-in pair whose two holds differ by
    // 100 ms leaves a bank the taps do not quite take out.
    EXPECT_GE(10 * writtenStruck, 8 * writtenRuns) << "eight in ten struck, each hold as written";
    EXPECT_GE(10 * writtenOnLine, 9 * writtenRuns) << "nine in ten passed within 3 m of the board's middle";
    EXPECT_GE(2 * handStruck, handRuns) << "half struck, the holds a hand's 50 ms off";
    EXPECT_LE(10 * crashes, runs) << "one in ten crashed at most";
    EXPECT_LE(20 * blind, 3 * runs) << "the turns read by the board's square, not past the rim";
}

// The dogfight's opening from each start the game can pick, against the
// easiest rival on the sample layouts the game picks for it: where the
// rival is as the guide's take-off ends (Up let go) and after 15 s of
// straight and level flight. The game draws the start (one of Meadow's
// four) and puts the rival 75 m east of it. The seeds, chosen before any
// round was flown on them: 1201 upward in order, each round counted for the
// start the game drew, until every start has six (a round whose start is
// already full is not flown). docs/guide.md's dogfight step 2 says where the
// rival is from each start, by the compass letters about the top of the
// radar at the start; the figures land in docs/figures.md ("Flying a
// round, for a newcomer").
TEST_F(GuideRace, WhereTheDogfightRivalIsAfterTheTakeOff)
{
    // The guide's words for each start, as the plane faces at the start:
    // where the rival is as the take-off ends (degrees off the nose, + right;
    // metres off; metres above) and 15 s later (behind, that far).
    struct Said {
        const char* facing;
        float fromDegrees, toDegrees;
        float nearest, furthest;
        float lowest, highest;
        float laterNearest, laterFurthest;
    } said[4] = {
        // Ahead to the right, near, about your height; then behind you.
        {"north-east", 25.0f, 75.0f, 20.0f, 45.0f, -3.0f, 7.0f, 15.0f, 50.0f},
        // Abeam on the left, about your height; then on your tail.
        {"south-east", -115.0f, -60.0f, 35.0f, 70.0f, -3.0f, 7.0f, 10.0f, 40.0f},
        // Behind, a little to the left, higher; and it stays there.
        {"south-west", -175.0f, -135.0f, 75.0f, 110.0f, 8.0f, 18.0f, 70.0f, 110.0f},
        // Behind to the right, higher; and it stays there.
        {"north-west", 120.0f, 165.0f, 65.0f, 100.0f, 3.0f, 13.0f, 55.0f, 95.0f},
    };
    const int kEach = 6;
    struct Seen {
        int rounds = 0;
        double x = 0.0, z = 0.0, up = 0.0, d = 0.0;  // sums: metres right and ahead, above, off
        double laterX = 0.0, laterZ = 0.0;
        int within = 0, laterBehind = 0;
    } seen[4];
    int seed = 1201;
    for (; seed < 1201 + 80; ++seed) {
        bool full = true;
        for (const Seen& s : seen) full = full && s.rounds >= kEach;
        if (full) break;
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        if (e->m_rules) TearDown(), SetUp();
        platform::Seed::Fix(seed);
        Begin("p40plane", "dogfight", 1, -1, true);
        YPlane* p = Player();
        ASSERT_TRUE(p && e->m_gameServer);
        ASSERT_EQ(4, e->m_gameServer->m_starts.GetCount());
        const int start = StartDrawn(p);
        ASSERT_GE(start, 0) << "the plane on a start";
        if (seen[start].rounds >= kEach) continue;
        // Taken off as a hand at the window does: uneven frames, each hold
        // as written or up to 50 ms longer or shorter, in turn.
        const int jitters[][2] = {{0, 0}, {50, -50}, {-50, 50}, {50, 50}, {-50, -50}};
        const auto& jitter = jitters[seen[start].rounds % 5];
        FrameRate(0);
        Jitter({jitter[0], jitter[1]});
        ASSERT_TRUE(TakeOff());
        Jitter({});
        YPlane* rival = e->m_opponentPlane;
        ASSERT_TRUE(rival);
        const float off = Off(rival->m_position), d = Distance(rival->m_position);
        const float up = rival->m_position.y - p->m_position.y;
        Seen& s = seen[start];
        ++s.rounds;
        s.x += d * std::sin(off / 57.29578f);
        s.z += d * std::cos(off / 57.29578f);
        s.up += up;
        s.d += d;
        s.within += off >= said[start].fromDegrees && off <= said[start].toDegrees ? 1 : 0;
        printf("[ dogfight opening ] start %d (facing %s), seed %d, uneven frames, Down %+d ms, Up %+d ms: the rival "
               "%.0f m off, %.0f degrees off the nose (+ right), %+.0f m above",
               start + 1, said[start].facing, seed, jitter[0], jitter[1], d, off, up);
        // Then flown on straight and level: where it goes.
        m_ringHeight = p->m_position.y;
        for (int later = 5; later <= 15; later += 5) {
            Fly(5.0f);
            ASSERT_TRUE(e->m_rules);
            printf("; %d s later %.0f m, %.0f degrees", later, Distance(rival->m_position), Off(rival->m_position));
        }
        printf("\n");
        const float laterOff = Off(rival->m_position), laterD = Distance(rival->m_position);
        s.laterBehind += std::fabs(laterOff) > 120.0f ? 1 : 0;
        s.laterX += laterD * std::sin(laterOff / 57.29578f);
        s.laterZ += laterD * std::cos(laterOff / 57.29578f);
    }
    // The radar: 65 pixels to its rim, 150 m in a dogfight.
    const float kPixels = 65.0f / 150.0f;
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start + 1 << ", facing " << said[start].facing);
        const Seen& s = seen[start];
        ASSERT_EQ(kEach, s.rounds) << "every start drawn six times in 80 seeds";
        const float x = static_cast<float>(s.x / s.rounds), z = static_cast<float>(s.z / s.rounds);
        const float up = static_cast<float>(s.up / s.rounds), d = std::sqrt(x * x + z * z);
        const float off = std::atan2(x, z) * 57.29578f;
        const float laterX = static_cast<float>(s.laterX / s.rounds), laterZ = static_cast<float>(s.laterZ / s.rounds);
        printf("[ dogfight opening ] start %d (facing %s): the rival on average %.0f m %s and %.0f m %s (%.0f m, %.0f "
               "degrees off the nose), %+.0f m above; as said in %d of %d, behind 15 s later in %d; its cross %.0f pixels %s and "
               "%.0f %s of your square; 15 s later %.0f m %s, %.0f m %s (docs/figures.md, \"Flying a round, for a "
               "newcomer\", dogfight)\n",
               start + 1, said[start].facing, std::fabs(z), z < 0.0f ? "behind" : "ahead", std::fabs(x),
               x < 0.0f ? "left" : "right", d, off, up, s.within, s.rounds, s.laterBehind, std::fabs(z) * kPixels,
               z < 0.0f ? "below" : "above", std::fabs(x) * kPixels, x < 0.0f ? "left" : "right", std::fabs(laterZ),
               laterZ < 0.0f ? "behind" : "ahead", std::fabs(laterX), laterX < 0.0f ? "left" : "right");
        // The guide's sentence for this start, by the means.
        EXPECT_GE(off, said[start].fromDegrees);
        EXPECT_LE(off, said[start].toDegrees);
        EXPECT_GE(d, said[start].nearest);
        EXPECT_LE(d, said[start].furthest);
        EXPECT_GE(up, said[start].lowest);
        EXPECT_LE(up, said[start].highest);
        const float laterD = std::sqrt(laterX * laterX + laterZ * laterZ);
        EXPECT_LT(laterZ, 0.0f) << "behind 15 s later";
        EXPECT_GE(laterD, said[start].laterNearest);
        EXPECT_LE(laterD, said[start].laterFurthest);
        // And in most rounds, not only on average.
        EXPECT_GT(2 * s.within, s.rounds);
        EXPECT_GT(2 * s.laterBehind, s.rounds);
    }
}
#endif

#if defined(RCV_DATA_DIR)
// A whole race flown by the guide on the default plane, on each sample
// course: the first ring, three laps, then the finish banner taken as a
// ring is (step 3's turn toward its flashing square, step 4's line-up, into
// the flag). Where the banner lies as the last ring is passed, and the
// clock at each lap and at the finish. docs/guide.md's step 6 quotes these;
// they land in docs/figures.md ("Flying the air race, step by step").
TEST_F(GuideRace, TheWholeRaceByTheGuideEndsAtTheFinishAtTheFirstApproach)
{
    // As the steps read: step 3's turn for a ring more than 10 degrees off
    // from 30 m out, one inside the turning circle flown away from first.
    const Style guide = {0.0f, 9.5f, 10.0f, 0.3f, 6.0f, 0.6f, 0.3f, true};
    std::vector<float> offs, metres;
    int reached[2] = {0, 0}, finished[2] = {0, 0};
    // Each course at 50 frames a second with every hold as written; then
    // with the window's uneven frames and the holds 50 ms longer and shorter
    // in turn.
    for (int run = 0; run < 20; ++run) {
        const int level = run % 10;
        const bool hand = run >= 10;
        SCOPED_TRACE(testing::Message() << "airrace" << level << (hand ? ", uneven frames, holds +50 and -50 ms" : ""));
        if (e->m_rules) TearDown(), SetUp();
        m_frameMs = 20;
        m_unevenMs.clear();
        Jitter({});
        Begin("p40plane", "airrace", 2, level);
        if (hand) {
            FrameRate(0);
            Jitter({50, -50});
        }
        ASSERT_TRUE(TakeOff());
        YPlane* p = Player();
        YWaypoint* finish = FinishBanner(e);
        ASSERT_TRUE(finish);
        std::string clock;
        ASSERT_TRUE(FlyLeg(guide, 150.0f).taken) << "the first ring";
        bool every = true;
        for (int leg = 1; leg <= 14 && e->m_rules && every; ++leg) {
            const Leg flown = FlyLeg(guide, 90.0f);
            every = flown.taken;
            if (!every)
                printf("[ finish ] airrace%d%s: ring %d missed (passed %.0f m to the side, %.0f m above), the finish "
                       "not reached\n",
                       level, hand ? " (a hand's holds)" : "", leg, flown.missSide, flown.missHeight);
            // The first ring again: a lap done.
            if (leg % 5 == 0) clock += " lap " + std::to_string(leg / 5) + " done at " + std::to_string(e->m_rules->m_secondsLeft);
        }
        if (!every) continue;
        ASSERT_TRUE(e->m_rules);
        ASSERT_EQ(finish, NextRing()) << "the banner is the next waypoint after the last ring";
        ASSERT_EQ(3, p->m_lap);
        const float off = Off(finish->m_position), d = Distance(finish->m_position);
        ++reached[hand ? 1 : 0];
        if (!hand) offs.push_back(off), metres.push_back(d);
        // Step 5: turned to at once, as every ring after the last: the
        // bank key held a second and the bank kept on until the flag is
        // nearly dead ahead.
        const Style finishing = {0.0f, 10.0f, 8.0f, 0.3f, 6.0f, 0.6f, 0.3f, true};
        const int left = e->m_rules->m_secondsLeft;
        // "When things go wrong": the banner 30 degrees or more off within
        // 80 m lies inside the turning circle: on straight ten seconds first.
        if (std::fabs(off) >= 30.0f && d < 80.0f) Fly(10.0f);
        const Leg last = FlyLeg(finishing, 90.0f);
        // With a hand's holds the finish is printed, and counted below.
        if (!hand) {
            EXPECT_TRUE(last.taken) << "the finish: passed " << last.missSide << " m to the side, " << last.missHeight
                                    << " m above";
            EXPECT_TRUE(p->m_raceEnded);
        }
        finished[hand ? 1 : 0] += p->m_raceEnded ? 1 : 0;
        printf("[ finish ] airrace%d%s: after the last ring the banner %.0f degrees off the nose (+ right) at %.0f m; "
               "clock%s; the finish %s at %d s left\n",
               level, hand ? " (a hand's holds)" : "", off, d, clock.c_str(), last.taken ? "passed" : "missed", static_cast<int>(left - last.seconds));
    }
    printf("[ finish ] the last ring passed on %d of 10 courses as written, %d of 10 with a hand's holds; the flag "
           "passed on %d and %d\n",
           reached[0], reached[1], finished[0], finished[1]);
    EXPECT_GE(reached[1], 5) << "with a hand's holds, the race reached the finish on most courses";
    ASSERT_GE(offs.size(), 5u) << "the race reached the finish on most courses";
    std::sort(offs.begin(), offs.end());
    std::sort(metres.begin(), metres.end());
    printf("[ finish ] after the last ring the banner lies %.0f to %.0f degrees off the nose, %.0f to %.0f m "
           "(docs/figures.md, \"Flying the air race, step by step\", step 6)\n",
           offs.front(), offs.back(), metres.front(), metres.back());
}
#endif

#if defined(RCV_DATA_DIR)
// The finish banner 30 to 60 degrees off within 80 m as the fifth ring of
// the third lap is passed, the plane still in the turn that met the ring
// (its bank key held a second, away from the banner): docs/guide.md's
// "When things go wrong" as written: level (the other key as long, the
// taps), on straight ten seconds, then step 3's turn back toward it and
// into the flag. Placed 5 and 20 m past the ring, heading 30 to 60 degrees
// off the line through it (the banner 32 to 74 degrees off, 63 to 78 m),
// either side, at the window's uneven frames with every hold as written
// and up to 50 ms longer or shorter (the covering set); the race must end
// at the flag.
TEST_F(GuideRace, AFinishBannerInsideTheTurnAfterTheLastRingIsTakenOnTheWayBack)
{
    const Style finishing = {0.0f, 10.0f, 8.0f, 0.3f, 6.0f, 0.6f, 0.3f};
    const std::vector<std::vector<int>> holds = {{}, {50, -50}, {-50, 50}, {50}, {-50}};
    float longest = 0.0f, turnLongest = 0.0f, turnShortest = 1.0e9f;
    int passed = 0, cases = 0;
    for (const std::vector<int>& jitter : holds)
        for (const float past : {5.0f, 20.0f})
            for (const float degrees : {30.0f, 40.0f, 50.0f, 60.0f})
                for (const float side : {1.0f, -1.0f}) {
                    SCOPED_TRACE(testing::Message() << "holds " << (jitter.empty() ? 0 : jitter[0]) << "/"
                                                    << (jitter.size() > 1 ? jitter[1] : jitter.empty() ? 0 : jitter[0])
                                                    << " ms, " << past << " m past the ring, " << degrees * side
                                                    << " degrees");
                    YPlane* p = AtRaceSpeed(2.0f);
                    ASSERT_TRUE(p);
                    YWaypoint* finish = FinishBanner(e);
                    ASSERT_TRUE(finish);
                    // The third lap's fifth ring just taken: the banner is next.
                    p->m_lap = 3;
                    e->m_rules->m_currentWaypoint = finish;
                    finish->m_active = 1;
                    const YVector fifth = Ring(e, CourseLength(e) - 3)->m_position;
                    const float line = std::atan2(finish->m_position.x - fifth.x, finish->m_position.z - fifth.z);
                    const float heading = line - degrees * side / 57.29578f;
                    const YVector at = fifth + YVector(std::sin(heading), 0.0f, std::cos(heading)) * past;
                    FrameRate(0);
                    Jitter(jitter);
                    PutPlane(at, heading * 57.29578f);
                    m_ringHeight = finish->m_position.y;
                    const float off = Off(finish->m_position), d = Distance(finish->m_position);
                    ASSERT_GE(std::fabs(off), 30.0f);
                    ASSERT_LT(d, 80.0f);
                    // Still turning: the bank key away from the banner.
                    const int away = off > 0.0f ? Left : Right, back = away == Left ? Right : Left;
                    const float banked = Hold(1.0f, away);
                    // Level: the other key as long, the horizon flat by taps.
                    Hold(banked, back);
                    Fly(0.5f);
                    LevelByTaps();
                    // On straight ten seconds, then step 3's turn back.
                    Fly(10.0f);
                    const float offThen = Off(finish->m_position), dThen = Distance(finish->m_position);
                    const Leg leg = FlyLeg(finishing, 90.0f);
                    const bool ended = e->m_rules && p->m_raceEnded;
                    printf("[ finish inside ] holds %s: %+.0f degrees at %.0f m (%.0f m past the ring); after ten "
                           "seconds on %+.0f degrees at %.0f m; the turn's bank %.1f s, the way back %.1f s: %s\n",
                           jitter.empty() ? "as written" : (std::to_string(jitter[0]) + (jitter.size() > 1 ? "/" + std::to_string(jitter[1]) : "") + " ms").c_str(),
                           off, d, past, offThen, dThen, leg.banked, leg.seconds, ended ? "passed" : "missed");
                    EXPECT_TRUE(ended) << "passed " << leg.missSide << " m to the side, " << leg.missHeight
                                       << " m above";
                    ++cases;
                    if (ended) {
                        ++passed;
                        longest = std::max(longest, leg.seconds);
                        turnLongest = std::max(turnLongest, leg.banked);
                        turnShortest = std::min(turnShortest, leg.banked);
                    }
                }
    printf("[ finish inside ] the flag passed on %d of %d; the turn's bank held %.1f to %.1f s, the way back at most "
           "%.1f s (docs/figures.md, \"Flying the air race, step by step\", \"When things go wrong\")\n",
           passed, cases, turnShortest, turnLongest, longest);
}
#endif

// The dogfight's turn toward the rival (docs/guide.md, dogfight step 2) as
// a hand holds it, from each start the game can pick against the easiest
// rival: the bank key of the cross's side held a second and a half, then
// Down in pulls of a third of a second (a half second's look after each)
// until the cross comes between the radar's two view lines (45 degrees
// either side of ahead), then the other key as long; where the rival is as
// the wings are level. At the window's uneven frames, each hold as written
// and up to 50 ms longer or shorter (the covering set). The seeds, chosen
// before any round was flown on them: 1401 upward in order, each round
// counted for the start the game drew, until every start has one for each
// way of holding. Then step 3's taps that set the rival on the reticle,
// held so too.
TEST_F(GuideRace, TheDogfightsTurnTowardTheCrossAsAHandHoldsIt)
{
    const std::vector<std::vector<int>> hands = {{}, {50, -50}, {-50, 50}, {50}, {-50}};
    int inView = 0, rounds = 0, near = 0, aimed = 0, tapsAll = 0;
    double sumOff = 0.0, sumD = 0.0;
    std::vector<int> flown(4 * hands.size(), 0);
    for (int seed = 1401; seed < 1401 + 200 && rounds < static_cast<int>(flown.size()); ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        if (e->m_rules) TearDown(), SetUp();
        platform::Seed::Fix(seed);
        Begin("p40plane", "dogfight", 1, -1, true);
        YPlane* p = Player();
        ASSERT_TRUE(p && e->m_gameServer);
        const int start = StartDrawn(p);
        ASSERT_GE(start, 0) << "the plane on a start";
        // The next way of holding this start has not been flown with.
        size_t hand = 0;
        while (hand < hands.size() && flown[start * hands.size() + hand]) ++hand;
        if (hand == hands.size()) continue;
        flown[start * hands.size() + hand] = 1;
        ++rounds;
        FrameRate(0);
        Jitter(hands[hand]);
        ASSERT_TRUE(TakeOff());
        YPlane* rival = e->m_opponentPlane;
        ASSERT_TRUE(rival);
        const int key = Off(rival->m_position) > 0.0f ? Right : Left, other = key == Right ? Left : Right;
        Hold(1.5f, key);
        float t = 0.0f;
        while (t < 30.0f && e->m_rules && std::fabs(Off(rival->m_position)) > 45.0f) {
            m_pitchHold = NoseUp;  // Down: the nose up
            t += Hold(1.0f / 3.0f, 0);
            m_pitchHold = 0;
            Fly(0.5f);
            t += 0.5f;
        }
        Hold(1.5f, other);
        ASSERT_TRUE(e->m_rules);
        const float off = Off(rival->m_position), d = Distance(rival->m_position);
        const float bank = FoldAngle180(p->m_angles.z);
        printf("[ dogfight turn ] start %d, seed %d, holds %s: %.1f s of pulls; levelled with the rival %.0f m off, "
               "%.0f degrees off the nose, %+.0f m above, %.0f degrees of bank left\n",
               start + 1, seed,
               hands[hand].empty() ? "as written" : hands[hand].size() > 1 ? (hands[hand][0] > 0 ? "+50/-50 ms" : "-50/+50 ms") : hands[hand][0] > 0 ? "+50 ms" : "-50 ms",
               t, d, off, rival->m_position.y - p->m_position.y, bank);
        // The guide: the rival then shows in the view, 25 to 65 m off and
        // within 30 degrees of the nose; from the start facing north-east it
        // is by then beside you, 10 m off; a hand's holds leave up to 12
        // degrees of bank.
        if (start == 0) {
            EXPECT_LE(d, 15.0f);
        } else {
            EXPECT_LE(std::fabs(off), 35.0f);
            EXPECT_GE(d, 20.0f);
            EXPECT_LE(d, 75.0f);
        }
        EXPECT_LE(std::fabs(bank), 15.0f);
        inView += std::fabs(off) <= 35.0f ? 1 : 0;
        // Step 3: the bank taken out, then the rival set on the reticle by
        // taps of Down or Up, a third of a second while it is far above or
        // below (more than 8 degrees), a tenth once it is near, a look after
        // each; on it within 3 degrees.
        LevelByTaps();
        auto above = [&]() {
            const YVector d = rival->m_position - p->m_position;
            return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f - FoldAngle180(p->m_angles.x);
        };
        const float before = above();
        int taps = 0;
        for (; taps < 10 && e->m_rules && std::fabs(above()) > 3.0f; ++taps) {
            const float a = above();
            m_pitchHold = a > 0.0f ? NoseUp : NoseDown;
            Hold(std::fabs(a) > 8.0f ? 1.0f / 3.0f : 0.1f, 0);
            m_pitchHold = 0;
            Fly(0.5f);
        }
        ASSERT_TRUE(e->m_rules);
        const bool set = std::fabs(above()) <= 3.0f;
        printf("[ dogfight aim ] start %d, seed %d: the rival %.0f degrees over the nose, %d taps: %.1f degrees, %s; "
               "%.0f m off, %.0f degrees aside\n",
               start + 1, seed, before, taps, above(), set ? "on the reticle" : "not set", Distance(rival->m_position),
               Off(rival->m_position));
        aimed += set ? 1 : 0;
        tapsAll += taps;
        near += d <= 100.0f ? 1 : 0;
        sumOff += std::fabs(off);
        sumD += d;
    }
    ASSERT_EQ(static_cast<int>(flown.size()), rounds) << "every start drawn for each way of holding in 200 seeds";
    printf("[ dogfight turn ] %d rounds: the rival within 35 degrees of the nose in %d, within 100 m in %d; on average "
           "%.0f degrees off, %.0f m (docs/guide.md, dogfight step 2; docs/figures.md)\n",
           rounds, inView, near, sumOff / rounds, sumD / rounds);
    printf("[ dogfight aim ] %d rounds: the rival set on the reticle in %d, %d taps in all (docs/guide.md, dogfight "
           "step 3)\n", rounds, aimed, tapsAll);
    // Set in 20 of 20, 0 to 7 taps each.
    EXPECT_GE(10 * aimed, 8 * rounds) << "eight in ten set on the reticle within ten taps";
}
