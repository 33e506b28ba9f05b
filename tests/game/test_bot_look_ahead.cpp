// The bot's terrain look-ahead on the sample map "Meadow": a hillside ahead
// blocks the straight probe and asks for an evasive turn; open air does
// not; beyond 350 m of the planes (the near-target byte clear) it is off.
// A bot caught nose-low with its wings vertical pulls out; a bot with its
// target behind turns around from level flight.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/PlaneFlightFixture.h"
#include "game/YBotAI.h"
#include "game/YBotPlane.h"

namespace {

class BotLookAhead : public PlaneFlight {
protected:
    void SetUp() override
    {
        Start("Meadow");
        m_bot = new YBotPlane(YBotAI::TaskAirRace);
        m_bot->m_flagsB &= ~YActor::FlagOnGround;
    }
    void Put(const YVector& at, float yaw, float height)
    {
        m_world.UnplaceActor(m_bot);
        m_bot->m_position = m_bot->m_previousPosition = YVector(at.x, at.y + height, at.z);
        m_bot->m_angles = YVector(0.0f, yaw, 0.0f);
        m_world.PlaceActor(m_bot, &m_bot->m_position);
        m_bot->GetBrain()->m_evadeWanted = 0;
        m_bot->GetBrain()->m_altitude = height;
    }
    YBotPlane* m_bot = nullptr;
};

}  // namespace

TEST_F(BotLookAhead, AHillsideAheadAsksForAnEvasiveTurn)
{
    YVector at;
    float yaw = 0.0f;
    ASSERT_TRUE(FindSlope(6.0f, at, yaw)) << "Meadow has hills";
    YBotAI* brain = m_bot->GetBrain();
    m_bot->m_nearTarget = 1;
    Put(at, yaw, 2.5f);
    const uint32_t bits = brain->TerrainLookAhead();
    EXPECT_TRUE(bits & YBotAI::ObstacleAhead) << bits;
    EXPECT_EQ(brain->m_evadeWanted, 1);

    // Turned away from the hill, high above the ground: nothing.
    Put(at, WrapAngle360(yaw + 180.0f), 60.0f);
    EXPECT_EQ(brain->TerrainLookAhead(), 0u);
    EXPECT_EQ(brain->m_evadeWanted, 0);

    // Far from both planes the look-ahead is off.
    Put(at, yaw, 2.5f);
    m_bot->m_nearTarget = 0;
    EXPECT_EQ(brain->TerrainLookAhead(), 0u);
    EXPECT_EQ(brain->m_evadeWanted, 0);
}

// A hard bot in its evasive turn holds its wings at 90 degrees, where a pull
// moves the nose only sideways. Caught with the nose 46 degrees low (after a
// dive, as in a dogfight) it must still bring the nose up and not spiral
// into the ground. Dogfight speeds (half scale), 20 ms steps.
TEST_F(BotLookAhead, HardBotEvadingWithWingsVerticalRecovers)
{
    const struct {
        float roll;
        int side;
    } rows[] = {{90.0f, 0}, {270.0f, 1}};
    m_bot->SetSpeedScale(0.5f);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.roll);
        delete m_bot->m_brain;
        m_bot->m_brain = YBotPlane::MakeBrain(4, m_bot, YBotAI::TaskAirRace, m_bot->m_maneuvers);
        YBotAI* brain = m_bot->GetBrain();
        const float cx = m_world.MapWidth() * 0.5f, cz = m_world.MapHeight() * 0.5f;
        Put(YVector(cx, m_world.TerrainHeightAt(cx, cz), cz), 0.0f, 19.0f);
        m_bot->m_startPosition = m_bot->m_position;
        m_bot->m_angles = YVector(314.0f, 0.0f, row.roll);
        m_bot->m_velocity = m_bot->m_angles.FromAngles() * 2.5f;
        m_bot->m_engineLevel = 170;
        m_plane->m_position = m_bot->m_position + YVector(0.0f, 0.0f, 40.0f);
        m_plane->m_position.y = m_world.TerrainHeightAt(m_plane->m_position.x, m_plane->m_position.z);
        m_plane->m_flagsB &= ~YActor::FlagOnGround;
        brain->SetTarget(m_plane);
        m_bot->m_vectorA = m_plane->m_position;
        brain->m_evadeWanted = brain->m_evading = 1;
        brain->m_evadeTime = 2.5f;
        brain->m_obstacles = YBotAI::ObstacleAhead | YBotAI::ObstacleBelow;
        brain->m_rollSide = brain->m_lastRollSide = brain->m_manoeuvreSide = row.side;
        float highestPitch = -90.0f, lowest = 19.0f;
        for (int i = 0; i < 150; ++i) {
            m_engine->m_gameClock += 20;
            m_bot->Update(0.02f);
            m_bot->Think();
            m_mechanical.Update(&m_world, 0.02f);
            highestPitch = std::max(highestPitch, FoldAngle180(m_bot->m_angles.x));
            lowest = std::min(lowest, m_bot->m_position.y - m_world.TerrainHeightAt(m_bot->m_position.x, m_bot->m_position.z));
        }
        EXPECT_GT(highestPitch, 0.0f) << "the nose comes above the horizon within 3 s";
        EXPECT_GT(lowest, 10.0f) << "losing little height";
        EXPECT_EQ(m_bot->m_crashState, YPlane::CrashNone);
    }
}

// A medium bot in level flight with its target behind starts its turn-around
// from level wings and comes round, rather than having each start cancelled
// and flying away for ever.
TEST_F(BotLookAhead, MediumBotTurnsAroundFromLevelFlight)
{
    delete m_bot->m_brain;
    m_bot->m_brain = YBotPlane::MakeBrain(2, m_bot, YBotAI::TaskAirRace, m_bot->m_maneuvers);
    m_bot->SetSpeedScale(0.5f);
    YBotAI* brain = m_bot->GetBrain();
    const float cx = m_world.MapWidth() * 0.5f, cz = m_world.MapHeight() * 0.5f;
    Put(YVector(cx, m_world.TerrainHeightAt(cx, cz), cz), 0.0f, 30.0f);
    m_bot->m_startPosition = m_bot->m_position;
    m_bot->m_velocity = m_bot->m_angles.FromAngles() * 2.6f;
    m_bot->m_engineLevel = 179;
    // Behind and a little below, within the climb dead band: no climb code.
    m_plane->m_position = m_bot->m_position - YVector(0.0f, 3.0f, 60.0f);
    m_plane->m_flagsB &= ~YActor::FlagOnGround;
    brain->SetTarget(m_plane);
    m_bot->m_vectorA = m_plane->m_position;
    srand(5);
    float nearest = 180.0f;
    for (int i = 0; i < 500; ++i) {
        m_engine->m_gameClock += 20;
        m_bot->Update(0.02f);
        m_bot->Think();
        m_mechanical.Update(&m_world, 0.02f);
        nearest = std::min(nearest, std::fabs(brain->m_yawToAim));
    }
    EXPECT_LT(nearest, 30.0f) << "the nose came round toward the target within 10 s";
    EXPECT_EQ(m_bot->m_crashState, YPlane::CrashNone);
}
// The look-ahead's bits around a hillside, facing it, away from it and with
// it on either side, low and higher up, with and without an evasion left
// wanted by the last look: the side probes run only after a block ahead or
// a wanted evasion; the 45-degree-down probe meets the ground from these
// heights; the right-hand probe brings the below and above bits with it; and
// an evasion is kept only with a block ahead, or low over the ground.
TEST_F(BotLookAhead, TheBitsAroundAHillside)
{
    YVector at;
    float yaw = 0.0f;
    ASSERT_TRUE(FindSlope(6.0f, at, yaw)) << "Meadow has hills";
    YBotAI* brain = m_bot->GetBrain();
    m_bot->m_nearTarget = 1;
    uint32_t seen = 0;
    for (float turn : {0.0f, 90.0f, 180.0f, 270.0f})
        for (float height : {1.5f, 2.5f, 4.0f, 10.0f})
            for (int wanted : {0, 1}) {
                SCOPED_TRACE(std::to_string(turn) + " " + std::to_string(height) + " " + std::to_string(wanted));
                Put(at, WrapAngle360(yaw + turn), height);
                brain->m_evadeWanted = static_cast<uint8_t>(wanted);
                const uint32_t bits = brain->TerrainLookAhead();
                seen |= bits;
                const bool ahead = (bits & YBotAI::ObstacleAhead) != 0;
                if (!ahead && !wanted) {
                    EXPECT_EQ(bits, 0u) << "clear ahead: the other probes do not run";
                }
                if (ahead || wanted) {
                    EXPECT_TRUE(bits & YBotAI::ObstacleBelow) << "the probe 45 degrees down";
                }
                if (bits & YBotAI::ObstacleRight) {
                    EXPECT_EQ(bits & 6u, 6u);
                }
                const int keep = bits != 0 && (ahead || height < 2.0f) ? 1 : 0;
                EXPECT_EQ(brain->m_evadeWanted, keep);
            }
    EXPECT_TRUE(seen & YBotAI::ObstacleAhead);
    EXPECT_TRUE(seen & YBotAI::ObstacleLeft) << "the hill on one side";
    EXPECT_TRUE(seen & YBotAI::ObstacleRight) << "and on the other";
}
