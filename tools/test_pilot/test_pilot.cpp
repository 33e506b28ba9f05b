// Plays one round on the real program as a player plays it: the game type
// and Play clicked on the setup screen, the round flown by a test pilot that
// presses and lets go of the bound keys (throttle, bank, nose, fire, use)
// through the headless backend each pass, the celebration left by its
// Continue button, a new high score named, the round-over box, Setup and
// Quit. Run it in the data folder; the main loop is the program's, so
// RCV_BACKEND=headless, RCV_FIXED_STEP_MS, RCV_SEED, RCV_MAX_FRAMES and
// RCV_FRAME_DUMP apply.
//
// Usage: test_pilot balloon|dogfight|airrace|tunnix|steal [take]
// ("steal": a tunnix round in which the pilot takes a steal power-up and
// steals the balls the other plane carries; "take": the pilot flies first
// through the nearest power-up the other plane is not heading for, holds
// it, and the run ends once the HUD has been drawn with it.)
// With TEST_PILOT_HOLD_FIRE=1 in the environment the pilot never fires: the
// other plane's shooting at a plane that flies on and does not shoot back.
// The pilot reads only what the screen shows: its plane's place, heading,
// bank and pitch, the next waypoint, the balloons, balls, targets, goal,
// power-ups and the other plane, and its HUD's counts.
// The trace on standard output, one event a line:
//   screen NAME                     the "screen" layer shows a new screen
//   state N clock MS                the rules' phase
//   score|laps|pops|hits|carried|banked local N bot M   a count the HUD shows changed
//   fired local N bot M             paint balls fired by each plane
//   knockout local N bot M          each plane's knock-out: 0 none, 1 knocked out, 2 down
//   took KIND / used KIND / stole N a power-up taken, used; balls stolen
//   outcome won W tie T winner local|bot|none   T is 1 on level scores, even where the rules count them as won
//   roundover kept you N opponent M the round-over box as drawn, in "roundover.bmp", with the two scores it writes
//   kept steal_before|steal_after drawn   the HUD just before and after a steal, in "steal_before.bmp", "steal_after.bmp"
//   kept took_before|took_after drawn     with "take": the HUD 25 m short of the power-up and just after it was taken
//   airborne MS                     the first game time the plane flies 2 m up
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BalloonErrand.h"
#include "TestPilot.h"
#include "PilotRoundApp.h"
#include "engine/YGameObjects.h"
#include "game/YBotPlane.h"
#include "game/YClientInfo.h"
#include "game/YGameActors.h"
#include "game/YPlane.h"
#include "game/YPowerUp.h"
#include "game/YTunnix.h"
#include "game/YWaypoint.h"
#include "platform/backend/HeadlessBackend.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"
#include "world/YGameSession.h"

namespace {

using Type = PilotRoundApp::Type;

template <class T, class L>
T* Nearest(L* list, const YVector& from, bool (*wanted)(T*))
{
    T* best = nullptr;
    float bestDistance = 1e30f;
    if (!list) return best;
    for (POSITION at = list->GetHeadPosition(); at;) {
        T* item = list->GetNext(at);
        if (!item || item->IsMarkedForDestruction() || !wanted(item)) continue;
        const float d = (item->m_position - from).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    return best;
}

class Flight {
public:
    Flight(YGameObjects* engine, Type type, bool take) : m_engine(engine), m_type(type), m_take(take) {}

    // With "take", the power-up has been taken and the HUD drawn with it.
    bool Done() const { return m_tookDrawn; }

    // One pass of the round: the pilot looks and holds the keys.
    void Fly(PilotHands& hands)
    {
        YPlane* plane = Local();
        YGameRules* rules = m_engine->m_rules;
        if (!plane || !rules || !m_engine->m_world) return;
        const bool flying = rules->m_state == YGameRules::StateRun || rules->m_state == YGameRules::StateSecondRun;
        if (!flying) {
            hands.LetGoAll();
            return;
        }
        const float ground = m_engine->m_world->TerrainHeightAt(plane->m_position.x, plane->m_position.z);
        if (!plane->IsOnGround() && plane->m_position.y > ground + kAirborne && !m_airborne) {
            m_airborne = true;
            printf("airborne %u\n", m_engine->m_gameClock);
        }
        bool fire = false, use = false;
        const char* throttle = kThrottleHigh;
        m_pilot.m_turnRoom = kTurnRoom;
        m_pilot.m_goAround = kGoAround;
        m_pilot.m_maxPitch = kMaxPitch;
        m_pilot.m_pointNose = false;
        YVector goal = Ahead(plane);
        float clearance = 4.0f;
        switch (m_type) {
        case Type::AirRace:
            if (rules->m_currentWaypoint) goal = RaceGoal(plane, rules->m_currentWaypoint);
            m_pilot.m_pullInTurns = true;
            break;
        case Type::Balloon:
            if (const YVector* to = m_balloons.Goal(*plane, m_pilot, fire, clearance)) goal = *to;
            break;
        case Type::Dogfight: goal = DogfightGoal(plane, fire, use, throttle); break;
        case Type::Tunnix:
            m_pilot.m_goAround = kBallGoAround;
            goal = TunnixGoal(plane);
            use = UseInTunnix(plane);
            break;
        case Type::Steal: goal = StealGoal(plane, use); break;
        }
        if (m_take && !plane->m_heldPowerUp) goal = TakeGoal(plane, goal);
        // Throttle high (the HUD's throttle gauge), again after a restart;
        // the dogfight throttles back to stay behind a slower plane.
        if (throttle != m_throttleTapped ||
            (throttle == kThrottleHigh && plane->m_throttle < 255 && m_engine->m_gameClock >= m_throttleTime)) {
            hands.Tap(throttle);
            m_throttleTapped = throttle;
            m_throttleTime = m_engine->m_gameClock + 1000;
        }
        const TestPilot::Keys keys = m_pilot.Steer(*plane, goal, ground, m_engine->m_gameClock, clearance);
        hands.Hold("Left", keys.left);
        hands.Hold("Right", keys.right);
        hands.Hold("Down", keys.noseUp);
        hands.Hold("Up", keys.noseDown);
        // Fire and use are taps: a key held down fires once.
        if (m_holdFire) fire = false;
        hands.Hold("Space", fire && !m_fireHeld);
        m_fireHeld = fire && !m_fireHeld;
        hands.Hold("U", use && !m_useHeld);
        m_useHeld = use && !m_useHeld;
        static const int every = getenv("TEST_PILOT_VERBOSE") ? atoi(getenv("TEST_PILOT_VERBOSE")) : 0;
        if (every > 0 && m_engine->m_gameClock / every != m_lastLog) {
            m_lastLog = m_engine->m_gameClock / every;
            printf("fly %u at %.1f %.1f %.1f angles %.0f %.0f %.0f speed %.1f goal %.1f %.1f %.1f keys %d%d%d%d ammo %d ground %.1f crash %d disrupted %d reversed %d\n",
                   m_engine->m_gameClock, plane->m_position.x, plane->m_position.y, plane->m_position.z,
                   plane->m_angles.x, plane->m_angles.y, plane->m_angles.z, plane->GetSpeed(), goal.x, goal.y,
                   goal.z, keys.left, keys.right, keys.noseUp, keys.noseDown, plane->m_ammo, ground,
                   plane->m_crashState, plane->m_disrupted, plane->m_reversed);
            if (const YPlane* bot = m_engine->m_opponentPlane)
                printf("bot %u at %.1f %.1f %.1f angles %.0f %.0f %.0f speed %.1f crash %d ground %.1f holds %d\n",
                       m_engine->m_gameClock, bot->m_position.x, bot->m_position.y, bot->m_position.z,
                       bot->m_angles.x, bot->m_angles.y, bot->m_angles.z, bot->GetSpeed(), bot->m_crashState,
                       m_engine->m_world->TerrainHeightAt(bot->m_position.x, bot->m_position.z),
                       HeldKind(bot));
        }
    }

    // The kind of power-up a plane holds; -1 without one.
    static int HeldKind(const YPlane* plane)
    {
        const YPowerUp* held = dynamic_cast<const YPowerUp*>(plane->m_heldPowerUp);
        return held ? static_cast<int>(held->m_type) : -1;
    }

    // The power-up held, printed as it changes.
    void Watch()
    {
        if (m_keepAfterSteal > 0 && --m_keepAfterSteal == 0)
            printf("kept steal_after %s\n", PilotRoundApp::KeepFrame("steal_after.bmp") ? "drawn" : "not drawn");
        if (m_keepAfterTake > 0 && --m_keepAfterTake == 0) {
            printf("kept took_after %s\n", PilotRoundApp::KeepFrame("took_after.bmp") ? "drawn" : "not drawn");
            m_tookDrawn = true;
        }
        YPlane* local = Local();
        if (!local) return;
        const int kind = HeldKind(local);
        if (kind != m_heldKind) {
            if (kind >= 0) printf("took %d\n", kind);
            else if (m_heldKind >= 0) printf("used %d\n", m_heldKind);
            if (kind >= 0 && m_take && !m_tookDrawn && m_keepAfterTake == 0) m_keepAfterTake = kHudDrawn;
            m_heldKind = kind;
        }
    }

private:
    YPlane* Local() const { return PilotRoundApp::LocalPlane(m_engine); }

    // Straight on, level, at a cruising height.
    YVector Ahead(const YPlane* plane) const
    {
        YVector ahead = YVector(0.0f, plane->m_angles.y, 0.0f).FromAngles() * 50.0f + plane->m_position;
        ahead.y = m_engine->m_world->TerrainHeightAt(ahead.x, ahead.z) + 15.0f;
        return ahead;
    }

    // The ring flashing ahead; a moment before it is reached, with the nose
    // on it, the next ring of the course: the turn begins while the plane
    // still flies on through the ring.
    YVector RaceGoal(const YPlane* plane, const YWaypoint* ring) const
    {
        const float distance = (ring->m_position - plane->m_position).Length();
        const YWaypoint* next = NextRing(plane, ring);
        if (!next || distance > plane->GetSpeed() * kLeadSeconds + kRingReach ||
            std::fabs(TestPilot::Bearing(*plane, ring->m_position)) > kLeadBearing)
            return ring->m_position;
        return next->m_position;
    }

    // The ring after `ring` on the course for the plane's lap, as flying
    // through it sets it; null past the finish.
    const YWaypoint* NextRing(const YPlane* plane, const YWaypoint* ring) const
    {
        const YGameRules* rules = m_engine->m_rules;
        return ring->NextWaypoint(plane->m_lap, rules && rules->m_practice);
    }

    // After the other plane with the nose on it, led by where it will be
    // when a ball fired now reaches it (its motion read from where it was
    // seen a moment ago). Far below it the nose comes up steeply. Too close
    // to turn onto it, or about to fly past it, the pilot flies straight on
    // and comes round again from further out. It fires only when the ball
    // would pass within reach of it. Out of paint balls, to the nearest
    // ammo power-up; a power-up taken is used at once.
    YVector DogfightGoal(YPlane* plane, bool& fire, bool& use, const char*& throttle)
    {
        YPlane* bot = m_engine->m_opponentPlane;
        if (!bot) return plane->m_position;
        const YVector botVelocity = Motion(bot);
        const YPowerUp* held = dynamic_cast<const YPowerUp*>(plane->m_heldPowerUp);
        if (held && (held->m_type != YPowerUp::BBAmmo || plane->m_ammo < 5) && held->m_type != YPowerUp::Tornado)
            use = true;
        if (plane->m_ammo <= 0 && !held) {
            YPowerUp* ammo = Nearest(m_engine->m_powerUps, plane->m_position, +[](YPowerUp* p) {
                return (p->m_flagsA & YActor::FlagVisible) != 0 && !p->m_owner && p->m_type == YPowerUp::BBAmmo;
            });
            if (ammo) {
                m_extending = false;
                return ammo->m_position;
            }
        }
        m_pilot.m_turnRoom = 0.0f;
        m_pilot.m_maxPitch = kDogfightPitch;
        const float range = (bot->m_position - plane->m_position).Length();
        const float flight = range / (plane->GetSpeed() + kShotSpeed);
        const YVector aim = bot->m_position + botVelocity * flight;
        const float across = TestPilot::Distance2D(plane->m_position, aim);
        const float bearing = TestPilot::Bearing(*plane, aim);
        const uint32_t clock = m_engine->m_gameClock;
        if (!m_extending && (range < kBreakOff || (across < kTurnIn && std::fabs(bearing) > kTooFarRound))) {
            m_extending = true;
            m_extendUntil = clock + kExtendMs;
            m_extendHeading = plane->m_angles.y;
            // Flying on beside a plane going the same way opens the gap
            // slowly: out to the side it is on instead.
            const float track = std::atan2(botVelocity.x, botVelocity.z) * 57.29578f;
            if (botVelocity.Length() > 0.5f && std::fabs(FoldAngle180(m_extendHeading - track)) < 60.0f) {
                const YVector off = plane->m_position - bot->m_position;
                const float side = FoldAngle180(std::atan2(off.x, off.z) * 57.29578f - track);
                m_extendHeading = track + (side < 0.0f ? -90.0f : 90.0f);
            }
        }
        if (m_extending && (across > kComeBack || clock > m_extendUntil)) m_extending = false;
        if (m_extending) {
            // Straight on, climbing or sinking to its height.
            YVector on = YVector(0.0f, m_extendHeading, 0.0f).FromAngles() * 50.0f + plane->m_position;
            on.y = aim.y;
            return on;
        }
        // Not at a plane shot down (its damage row on the HUD full), gliding down.
        fire = !plane->IsOnGround() && bot->m_hitCount < kShotDown && range < kShotRange &&
               Miss(plane, bot->m_position, botVelocity) < kShotReach;
        // Close behind it, as slow as it is, not to shoot past.
        if (range < kTrailing && std::fabs(bearing) < 30.0f && plane->GetSpeed() > botVelocity.Length())
            throttle = kThrottleLow;
        m_pilot.m_pointNose = true;
        return aim;
    }

    // How the other plane moves, from where it was seen on earlier passes.
    YVector Motion(const YPlane* bot)
    {
        const uint32_t clock = m_engine->m_gameClock;
        if (clock > m_botSeenClock && clock - m_botSeenClock < 1000) {
            const YVector moved = (bot->m_position - m_botSeen) * (1000.0f / (clock - m_botSeenClock));
            // A jump (a restart) is no motion.
            if (moved.Length() < 50.0f) m_botMotion = m_botMotion * 0.5f + moved * 0.5f;
        }
        if (clock != m_botSeenClock) {
            m_botSeen = bot->m_position;
            m_botSeenClock = clock;
        }
        return m_botMotion;
    }

    // How far off the other plane a ball fired now passes: it leaves the
    // nose at the plane's speed and a hundred metres a second more.
    float Miss(const YPlane* plane, const YVector& at, const YVector& moving) const
    {
        const YVector ball = YVector(plane->m_angles).FromAngles() * (plane->GetSpeed() + kShotSpeed);
        const YVector from = at - plane->m_position;
        const YVector closing = moving - ball;
        const float t = std::max(0.0f, -from.Dot(closing) / std::max(closing.LengthSquared(), 1e-6f));
        return (from + closing * t).Length();
    }

    // A power-up lying close by, not yet taken; null without one. The far
    // ones cannot be reached in a round.
    YPowerUp* CloseBy(const YPlane* plane) const
    {
        YPowerUp* powerUp = Nearest(m_engine->m_powerUps, plane->m_position, +[](YPowerUp* p) {
            return (p->m_flagsA & YActor::FlagVisible) != 0 && !p->m_owner;
        });
        if (powerUp && TestPilot::Distance2D(powerUp->m_position, plane->m_position) < kPowerUpReach) return powerUp;
        return nullptr;
    }

    // Through a power-up before what the round asks for; the HUD is kept as
    // the pilot closes on it. It goes for the nearest one the other plane is
    // not heading for (nearer to it and about in front of it, that plane
    // gets there first), and for another when the other plane takes it.
    YVector TakeGoal(const YPlane* plane, const YVector& otherwise)
    {
        if (!Lying(m_takeTarget)) m_takeTarget = ToTake(plane);
        if (!m_takeTarget) return otherwise;
        if (!m_keptBeforeTake && (m_takeTarget->m_position - plane->m_position).Length() < kBeforeTake) {
            m_keptBeforeTake = true;
            printf("kept took_before %s\n", PilotRoundApp::KeepFrame("took_before.bmp") ? "drawn" : "not drawn");
        }
        return m_takeTarget->m_position;
    }

    // Still lying where it was, not taken.
    bool Lying(const YPowerUp* powerUp) const
    {
        if (!powerUp || !m_engine->m_powerUps) return false;
        for (POSITION at = m_engine->m_powerUps->GetHeadPosition(); at;)
            if (m_engine->m_powerUps->GetNext(at) == powerUp)
                return (powerUp->m_flagsA & YActor::FlagVisible) != 0 && !powerUp->m_owner;
        return false;
    }

    // The nearest power-up lying about that the other plane is not heading
    // for; the nearest of all when it heads for each.
    YPowerUp* ToTake(const YPlane* plane) const
    {
        const YPlane* bot = m_engine->m_opponentPlane;
        YPowerUp *best = nullptr, *nearest = nullptr;
        float bestDistance = 1e30f, nearestDistance = 1e30f;
        if (!m_engine->m_powerUps) return nullptr;
        for (POSITION at = m_engine->m_powerUps->GetHeadPosition(); at;) {
            YPowerUp* p = m_engine->m_powerUps->GetNext(at);
            if (!p || p->IsMarkedForDestruction() || !(p->m_flagsA & YActor::FlagVisible) || p->m_owner) continue;
            const float d = TestPilot::Distance2D(p->m_position, plane->m_position);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = p;
            }
            const bool botsOwn = bot && TestPilot::Distance2D(p->m_position, bot->m_position) < d &&
                                 std::fabs(TestPilot::Bearing(*bot, p->m_position)) < kBotHeadingFor;
            if (!botsOwn && d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
        return best ? best : nearest;
    }

    // The ball worth most for the time it takes: its points over the
    // flight to it, where one behind takes a turn first and so counts
    // further than one as near ahead. A ball that cannot be carried on to a
    // goal before the round ends is worth nothing, and so is one lying
    // nearer the other plane: the pilot banks what it carries, or flies on
    // till a ball lies nearer itself.
    YTunnix* BestBall(const YPlane* plane) const
    {
        const YGameRules* rules = m_engine->m_rules;
        const YPlane* bot = m_engine->m_opponentPlane;
        const float speed = std::max(plane->GetSpeed(), kCruise);
        YTunnix* best = nullptr;
        float bestWorth = 0.0f;
        for (POSITION at = m_engine->m_tunnixes ? m_engine->m_tunnixes->GetHeadPosition() : nullptr; at;) {
            YTunnix* ball = m_engine->m_tunnixes->GetNext(at);
            if (!ball || ball->IsMarkedForDestruction()) continue;
            const float cost = TestPilot::Reach(*plane, ball->m_position);
            const YGoal* goal = Nearest(m_engine->m_goals, ball->m_position, +[](YGoal*) { return true; });
            const float onward = goal ? (goal->m_position - ball->m_position).Length() : 0.0f;
            if (rules && (cost + onward) / speed + kBankMargin > static_cast<float>(rules->m_secondsLeft)) continue;
            const float worth = static_cast<float>(ball->Points()) / (cost + kBallTurn);
            // Nearer the other plane, which flies to the nearest: left to it.
            const bool botsSide = bot && TestPilot::Distance2D(ball->m_position, bot->m_position) <
                                             TestPilot::Distance2D(ball->m_position, plane->m_position);
            if (!botsSide && worth > bestWorth) {
                bestWorth = worth;
                best = ball;
            }
        }
        return best;
    }

    // The goal soonest reached; the one flown at stays unless another is
    // much sooner.
    YGoal* GoalToBank(const YPlane* plane)
    {
        const bool kept = m_bankGoal && !m_bankGoal->IsMarkedForDestruction();
        float bestCost = kept ? TestPilot::Reach(*plane, m_bankGoal->m_position) * kKeepGoal : 1e30f;
        YGoal* best = kept ? m_bankGoal : nullptr;
        for (POSITION at = m_engine->m_goals ? m_engine->m_goals->GetHeadPosition() : nullptr; at;) {
            YGoal* goal = m_engine->m_goals->GetNext(at);
            if (!goal || goal->IsMarkedForDestruction()) continue;
            const float cost = TestPilot::Reach(*plane, goal->m_position);
            if (cost < bestCost) {
                bestCost = cost;
                best = goal;
            }
        }
        return m_bankGoal = best;
    }

    // Balls until it carries three (or none is left, or the time left
    // barely takes it to a goal), then the goal.
    YVector TunnixGoal(YPlane* plane)
    {
        // The map rings each start with goals.
        YGoal* goal = GoalToBank(plane);
        YTunnix* ball = BestBall(plane);
        const YGameRules* rules = m_engine->m_rules;
        const bool late = goal && rules &&
                          static_cast<float>(rules->m_secondsLeft) <
                              plane->m_position.FastDistance(goal->m_position) / std::max(plane->GetSpeed(), 1.0f) +
                                  kBankSeconds;
        if (goal && plane->m_tunnixCount > 0 && (plane->m_tunnixCount >= 3 || !ball || late)) return goal->m_position;
        m_bankGoal = nullptr;
        return ball ? ball->m_position : Ahead(plane);
    }

    // A power-up taken on the way: a steal once the HUD's steal box lights
    // while the other plane carries balls, any other kind at once.
    bool UseInTunnix(const YPlane* plane) const
    {
        const YPowerUp* held = dynamic_cast<const YPowerUp*>(plane->m_heldPowerUp);
        if (!held) return false;
        if (held->m_type != YPowerUp::StealTunnix) return true;
        const YPlane* bot = m_engine->m_opponentPlane;
        return bot && bot->m_tunnixCount > 0 && plane->m_canUsePowerUp;
    }

    // A steal power-up first: the nearest one lying about (a wildcard may
    // be one), and any other kind it gives is used at once to free the hand;
    // balls meanwhile. Then after the other plane while it carries balls,
    // using the steal once the HUD's steal box lights; then the balls to
    // the goal.
    YVector StealGoal(YPlane* plane, bool& use)
    {
        YPlane* bot = m_engine->m_opponentPlane;
        const YPowerUp* held = dynamic_cast<const YPowerUp*>(plane->m_heldPowerUp);
        if (held && held->m_type != YPowerUp::StealTunnix) {
            use = true;
            return Ahead(plane);
        }
        if (m_stole || !bot) return TunnixGoal(plane);
        if (m_stealing) {
            if (bot->m_tunnixCount < m_botBefore && plane->m_tunnixCount > m_before) {
                printf("stole %d\n", plane->m_tunnixCount - m_before);
                m_stole = true;
                m_keepAfterSteal = kHudDrawn;
            } else if (held) {
                m_stealing = false;  // out of reach when used: the steal is still held
            }
            if (m_stole || !held) return TunnixGoal(plane);
        }
        if (!held) {
            if (YPowerUp* powerUp = CloseBy(plane)) return powerUp->m_position;
            return TunnixGoal(plane);
        }
        if (bot->m_tunnixCount < 1) return TunnixGoal(plane);
        // The HUD's steal box lights within reach.
        if (plane->m_canUsePowerUp && !m_stealing) {
            printf("kept steal_before %s\n", PilotRoundApp::KeepFrame("steal_before.bmp") ? "drawn" : "not drawn");
            use = true;
            m_stealing = true;
            m_before = plane->m_tunnixCount;
            m_botBefore = bot->m_tunnixCount;
        }
        return bot->m_position;
    }

    static constexpr float kTurnRoom = 45.0f;
    // A ring is taken this far from its middle; the turn to the next
    // begins this long before.
    static constexpr float kRingReach = 5.0f;
    static constexpr float kLeadSeconds = 1.2f;
    static constexpr float kLeadBearing = 10.0f;
    static constexpr float kGoAround = 90.0f;
    // A ball or goal passed close by: far enough out to turn back onto it
    // (two turns wide), no further.
    static constexpr float kBallGoAround = TestPilot::kTurnRadius * 2.5f;
    static constexpr float kMaxPitch = 20.0f;
    static constexpr float kDogfightPitch = 45.0f;  // steep, after a climbing plane
    static constexpr float kShotSpeed = 100.0f;  // a ball leaves this much faster than the plane
    static constexpr float kShotRange = 60.0f;  // a ball flies straight: head on, it hits from afar
    static constexpr float kTrailing = 12.0f;
    static constexpr int kShotDown = 5;  // hits
    // Closer than this it breaks off; closer than kTurnIn (across the
    // ground) with the other plane more than kTooFarRound degrees off the
    // nose it cannot turn onto it; it comes round again kComeBack away.
    static constexpr float kBreakOff = 6.0f;
    static constexpr float kTurnIn = 20.0f;
    static constexpr float kTooFarRound = 60.0f;
    static constexpr float kBankSeconds = 45.0f;
    static constexpr float kBankMargin = 10.0f;  // seconds to spare at the goal
    static constexpr float kBallTurn = 20.0f;  // metres: even a ball close by takes a turn onto it
    static constexpr float kCruise = 7.0f;  // metres a second, flying
    static constexpr float kKeepGoal = 0.7f;
    YGoal* m_bankGoal = nullptr;
    static constexpr float kDegrees = 57.29578f;  // to turn onto a goal, climb to it and fly through
    static constexpr float kComeBack = 35.0f;
    static constexpr uint32_t kExtendMs = 10000;  // and at the latest after this long
    static constexpr const char* kThrottleHigh = "4";
    static constexpr const char* kThrottleLow = "2";
    static constexpr float kShotReach = 1.5f;  // metres off the bot a ball surely hits it (it hits within 2)
    static constexpr float kAirborne = 2.0f;  // metres over the ground: flying, not a hop
    static constexpr float kPowerUpReach = 300.0f;
    static constexpr float kBeforeTake = 25.0f;
    static constexpr float kBotHeadingFor = 60.0f;  // degrees off its nose
    YPowerUp* m_takeTarget = nullptr;

    YGameObjects* m_engine;
    Type m_type;
    bool m_take;
    bool m_keptBeforeTake = false, m_tookDrawn = false;
    int m_keepAfterTake = 0;  // passes till the HUD holding the power-up is kept
    TestPilot m_pilot;
    BalloonErrand m_balloons{m_engine};
    uint32_t m_throttleTime = 0;
    const char* m_throttleTapped = nullptr;
    bool m_airborne = false, m_fireHeld = false, m_useHeld = false;
    bool m_stealing = false, m_stole = false;
    int m_keepAfterSteal = 0;  // passes till the HUD after the steal is kept
    static constexpr int kHudDrawn = 3;
    int m_before = 0, m_botBefore = 0;
    uint32_t m_lastLog = ~0u;
    bool m_extending = false;
    float m_extendHeading = 0.0f;
    uint32_t m_extendUntil = 0;
    YVector m_botSeen, m_botMotion;
    uint32_t m_botSeenClock = 0;
    int m_heldKind = -1;
    const bool m_holdFire = getenv("TEST_PILOT_HOLD_FIRE") && atoi(getenv("TEST_PILOT_HOLD_FIRE")) != 0;
};

class TestPilotApp : public PilotRoundApp {
public:
    bool m_take = false;

private:
    void Fly(YGameObjects* engine, PilotHands& hands) override
    {
        if (!m_flight) m_flight = std::make_unique<Flight>(engine, RoundType()->type, m_take);
        m_flight->Fly(hands);
    }
    void Watch(YGameObjects*) override
    {
        if (m_flight) m_flight->Watch();
    }
    bool Done() const override { return m_flight && m_flight->Done(); }

    std::unique_ptr<Flight> m_flight;
};

TestPilotApp theApp;
}  // namespace

int main(int argc, char** argv)
{
    const PilotRoundApp::TypeButton* type = argc >= 2 ? PilotRoundApp::FindType(argv[1]) : nullptr;
    theApp.m_take = argc == 3 && strcmp(argv[2], "take") == 0;
    if (!type || argc > 3 || (argc == 3 && !theApp.m_take)) {
        fprintf(stderr, "usage: test_pilot balloon|dogfight|airrace|tunnix|steal [take]\n");
        return 2;
    }
    theApp.SetType(type);
    int code = AfxWinMain();
    platform::Backend::Shutdown();
    return code;
}
