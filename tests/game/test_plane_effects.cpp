// Timed effects, hits and carried slots; the plane's commands: view, fire,
// use, restock and the editor's recording.
#include <gtest/gtest.h>

#include <cstdio>

#include "PlaneFlightFixture.h"
#include "ScratchFolder.h"
#include "foundation/YDataCollection.h"
#include "game/YClientPhysics.h"
#include "game/YPowerUp.h"
#include "world/YGameRules.h"
#include "world/YRenderInstance.h"

namespace {

// Command numbers passed to YPlane::OnCommand; the third argument is the phase, and the tests
// below use 1 for a press and 3 for a release.
enum { ViewCommand = 40, Fire = 41, Use = 42, Restock = 59 };

// Adds helpers that start the plane in the air or at rest, plus a rules override that lasts until
// TearDown puts the engine's previous rules back.
class PlaneEffects : public PlaneFlight {
protected:
    // Places the plane at the map's player start, 30 above the ground at speed 6, and records that
    // spot as its start position.
    void StartFlying(const char* key = "p40plane")
    {
        Start("Meadow", key);
        YVector at;
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(at, yaw));
        Place(at, yaw, 30.0f, 6.0f);
        m_plane->m_startPosition = at;
    }
    // Places the plane at rest and runs half a second, so that it has settled on its wheels before
    // the test begins.
    void StartOnGround()
    {
        Start("Meadow");
        YVector at;
        float yaw = 0.0f;
        ASSERT_TRUE(PlayerStart(at, yaw));
        Place(at, yaw);
        m_plane->m_startPosition = at;
        Run(0.5f);
        ASSERT_TRUE(m_plane->IsOnGround());
    }
    // Rules of the mode for the test's length.
    void Rules(int mode)
    {
        // The engine's own rules pointer is saved before it is pointed at the fixture's m_rules.
        // The pointer must go back before the fixture, and m_rules with it, is destroyed.
        m_rules.m_mode = mode;
        m_savedRules = m_engine->m_rules;
        m_engine->m_rules = &m_rules;
    }
    void TearDown() override
    {
        // This runs only after Rules was called: either a saved pointer exists, or the engine
        // still points at m_rules, whose saved value was null. With no call to Rules, both tests
        // fail and the engine's rules are left untouched.
        if (m_savedRules || m_engine->m_rules == &m_rules) m_engine->m_rules = m_savedRules;
        PlaneFlight::TearDown();
    }
    // Lent to the engine by Rules. Its m_mode picks how fire and use behave.
    YGameRules m_rules;
    // The engine's rules before Rules ran. This stays null when Rules was never called.
    YGameRules* m_savedRules = nullptr;
};

}  // namespace

// A table of member pointers lets one loop check each setter. Passing true stores 1 and the given
// time. Passing false clears both the flag and the time, whatever time is passed.
TEST(PlaneTimers, EachSetterStoresItsFlagAndTime)
{
    using Setter = void (YPlane::*)(bool, float);
    struct Row {
        const char* name;
        Setter set;
        uint8_t YPlane::*flag;
        float YPlane::*time;
    } rows[] = {
        {"disrupted", &YPlane::SetDisrupted, &YPlane::m_disrupted, &YPlane::m_disruptedTime},
        {"flashed", &YPlane::SetFlashed, &YPlane::m_flashed, &YPlane::m_flashedTime},
        {"reversed", &YPlane::SetReversed, &YPlane::m_reversed, &YPlane::m_reversedTime},
        {"unlimited", &YPlane::SetUnlimitedAmmo, &YPlane::m_unlimitedAmmo, &YPlane::m_unlimitedAmmoTime},
        {"machine gun", &YPlane::SetMachineGun, &YPlane::m_machineGun, &YPlane::m_machineGunTime},
        {"amplified", &YPlane::SetAmplifiedDamage, &YPlane::m_amplifiedDamage, &YPlane::m_amplifiedDamageTime},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        YPlane plane;
        plane.m_botFlown = 1;  // no overlay
        plane.m_ammo = 1;
        (plane.*row.set)(true, 12.5f);
        EXPECT_EQ(plane.*row.flag, 1);
        EXPECT_FLOAT_EQ(plane.*row.time, 12.5f);
        (plane.*row.set)(false, 12.5f);
        EXPECT_EQ(plane.*row.flag, 0);
        EXPECT_FLOAT_EQ(plane.*row.time, 0.0f);
    }
    // This plane is not bot-flown. Switching unlimited ammunition on raises its ammunition from 1
    // to 5.
    YPlane plane;
    plane.m_ammo = 1;
    plane.SetUnlimitedAmmo(true, 5.0f);
    EXPECT_EQ(plane.m_ammo, 5);
}

// There are five slots, numbered 0 to 4. The checks below show that reading slot -1 gives the sum
// of every slot, and storing to slot -1 fills the first empty one.
TEST(PlaneTimers, CarriedSlots)
{
    YPlane plane;
    const int held[] = {1, 0, 2, 0, 0};
    for (int i = 0; i < 5; ++i) plane.SetCarried(held[i], i);
    // The sum of 1, 0, 2, 0 and 0 is 3.
    EXPECT_EQ(plane.GetCarried(-1), 3);
    EXPECT_EQ(plane.GetCarried(2), 2);
    // A slot number outside 0 to 4 reads as 0.
    EXPECT_EQ(plane.GetCarried(5), 0);
    EXPECT_EQ(plane.GetCarried(-2), 0);
    plane.SetCarried(7, -1);
    EXPECT_EQ(plane.GetCarried(1), 7) << "the first empty slot";
    plane.SetCarried(9, 6);
    // Slot 6 is out of range, so the sum is still 1 + 7 + 2 = 10.
    EXPECT_EQ(plane.GetCarried(-1), 10) << "another slot number stores nothing";
    for (int i = 0; i < 5; ++i) plane.SetCarried(1, i);
    // Every slot already holds 1, so there is no empty slot for the 4 and the sum stays 5.
    plane.SetCarried(4, -1);
    EXPECT_EQ(plane.GetCarried(-1), 5) << "five full slots drop the value";
    // Storing 0 at slot -1 empties every slot, and the sum drops from 5 to 0.
    plane.SetCarried(0, -1);
    EXPECT_EQ(plane.GetCarried(-1), 0);
}

// The plane's direction arrow is made at the world origin; until something
// places it, it is not drawn there.
TEST_F(PlaneEffects, TheUnplacedDirectionArrowIsNotDrawn)
{
    StartFlying();
    YActor* arrow = m_plane->m_directionArrow;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->m_position, YVector());
    arrow->m_modelIndex = 0;  // its image, as a renderer would give it
    YRenderInstance* record = arrow->BuildRenderInstance();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_textureIndex, 0) << "a sprite";
    // The render record is built, but its drawn bit is clear while the arrow sits at the origin.
    EXPECT_EQ(record->m_flags & YActor::RenderDrawn, 0u);
}

// On the ground, SetTornado refuses the tornado but still sets full throttle and the top air
// speed. In the air, it triples both the throttle and the speed for its duration.
TEST_F(PlaneEffects, TheTornadoStartsOnlyInTheAir)
{
    StartOnGround();
    const float top = m_plane->GetHandling()->m_topAirSpeed;
    // A speed of 1 along the nose, so that the jump to the top air speed shows.
    m_plane->m_velocity = m_plane->m_forward * 1.0f;
    m_plane->SetTornado(true, 10.0f);
    EXPECT_EQ(m_plane->m_tornado, 0);
    EXPECT_EQ(m_plane->m_throttle, 255);
    EXPECT_NEAR(m_plane->GetSpeed(), top, 1e-3f);
    // This ends the ground case so that the next start builds a fresh plane. gtest calls TearDown
    // again after the test body.
    TearDown();

    StartFlying();
    m_plane->SetTornado(true, 0.5f);
    EXPECT_EQ(m_plane->m_tornado, 1);
    // Three times full throttle: 3 × 255 = 765. The engine level follows at once.
    EXPECT_EQ(m_plane->m_throttle, 765);
    EXPECT_EQ(m_plane->m_engineLevel, 765);
    EXPECT_NEAR(m_plane->GetSpeed(), 3.0f * top, 1e-3f);
    Throttle(ThrottleOff);
    EXPECT_EQ(m_plane->m_throttle, 765) << "throttle commands wait for the tornado";
    // 0.6 s outlasts the 0.5 s tornado. Its end drops the throttle from 765 back to 255.
    Run(0.6f);
    EXPECT_EQ(m_plane->m_tornado, 0);
    EXPECT_EQ(m_plane->m_throttle, 255) << "the end restores the full throttle";
}

// The flash starts as an opaque red overlay. The red then scales with the flash time left, and
// when the flag clears the colour goes to zero.
TEST_F(PlaneEffects, TheFlashOverlayFades)
{
    StartFlying();
    m_plane->SetFlashed(true, 10.0f);
    float c[4];
    s_parser->GetOverlayColor(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    Run(6.0f);
    s_parser->GetOverlayColor(&c[0], &c[1], &c[2], &c[3]);
    // Red is the remaining flash time times the constant, while green stays 0 throughout.
    EXPECT_NEAR(c[0], m_plane->m_flashedTime * 0.13333334f, 1e-4f);
    EXPECT_LT(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    // 6 s plus 4.5 s passes the 10 s flash, so the flag clears.
    Run(4.5f);
    s_parser->GetOverlayColor(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(m_plane->m_flashed, 0);
    EXPECT_FLOAT_EQ(c[0], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 0.0f);
}

// Hits are counted. Four hits only set 5 s of smoke. The fifth cuts the engine and disrupts the
// plane for 100 s, pending a restart. After landing, the plane must not move until the restart.
TEST_F(PlaneEffects, TheFifthHitKnocksOutUntilItLandsFrozen)
{
    StartFlying();
    Throttle(ThrottleHigh);
    for (int i = 0; i < 4; ++i) m_plane->OnProjectileHit();
    EXPECT_EQ(m_plane->m_pendingRestart, 0);
    EXPECT_FLOAT_EQ(m_plane->m_smokeTime, 5.0f);
    m_plane->OnProjectileHit();
    EXPECT_EQ(m_plane->m_engineLevel, 0);
    EXPECT_EQ(m_plane->m_disrupted, 1);
    EXPECT_FLOAT_EQ(m_plane->m_disruptedTime, 100.0f);
    EXPECT_FLOAT_EQ(m_plane->m_smokeTime, 100.0f);
    EXPECT_EQ(m_plane->m_pendingRestart, 1);
    // Glides down; on the ground it stays where it is.
    for (int i = 0; i < 3000 && !m_plane->m_restartReady; ++i) Tick();
    ASSERT_EQ(m_plane->m_restartReady, 1);
    const YVector landed = m_plane->m_position;
    Run(1.0f);
    // A second after landing, the plane has moved less than 5 cm.
    EXPECT_NEAR((m_plane->m_position - landed).Length(), 0.0f, 0.05f);
    // Ten more hits make fifteen in all.
    for (int i = 0; i < 10; ++i) m_plane->OnProjectileHit();
    EXPECT_EQ(m_plane->m_fifteenHits, 1);
}

// The camera starts in mode 3. Each View press steps through 3 → 0 → 1 → 3 → 0, skipping 2, and
// stamps the blend start with the game clock.
TEST_F(PlaneEffects, ViewCyclesThroughTheModes)
{
    StartFlying();
    const int expected[] = {0, 1, 3, 0};
    EXPECT_EQ(m_plane->m_cameraMode, 3);
    for (int mode : expected) {
        // The clock is moved on each time so that every blend start is distinct.
        m_engine->m_gameClock += 10;
        EXPECT_EQ(m_plane->OnCommand(ViewCommand, "", 1), 1);
        EXPECT_EQ(m_plane->m_cameraMode, mode);
        EXPECT_EQ(m_plane->m_cameraBlendStart, m_engine->m_gameClock);
    }
}

// Firing depends on the rules mode, a 500 ms gate between shots, the ammunition count and the
// disrupted flag.
TEST_F(PlaneEffects, FireByTheRulesMode)
{
    StartFlying();
    // Without rules fire does nothing.
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_ammo, 5);
    Rules(YPlane::GameDogfight);
    // In dogfight mode, a shot costs one of the five rounds and is counted.
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_ammo, 4);
    EXPECT_EQ(m_plane->m_paintballsFired, 1);
    // The 500 ms gate.
    m_engine->m_gameClock += 499;
    // At 499 ms after the last shot the gate is still closed; at 500 ms it opens.
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_ammo, 4);
    m_engine->m_gameClock += 1;
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_ammo, 3);
    // Unlimited ammunition keeps the count.
    m_plane->SetUnlimitedAmmo(true, 10.0f);
    m_engine->m_gameClock += 500;
    m_plane->OnCommand(Fire, "", 1);
    // Switching unlimited ammunition on refills to 5, and firing leaves that count while the shot
    // is still counted (3 in all).
    EXPECT_EQ(m_plane->m_ammo, 5);
    EXPECT_EQ(m_plane->m_paintballsFired, 3);
    m_plane->SetUnlimitedAmmo(false, 0.0f);
    // Without ammunition nothing leaves.
    m_plane->m_ammo = 0;
    m_engine->m_gameClock += 500;
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_paintballsFired, 3);
    // Disrupted: nothing.
    m_plane->m_ammo = 5;
    m_plane->SetDisrupted(true, 1.0f);
    m_engine->m_gameClock += 500;
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_ammo, 5);
    // The shot leaves along the nose at the speed + 100.
    m_plane->SetDisrupted(false, 0.0f);
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_NEAR(m_plane->m_shotVelocity.Length(), m_plane->GetSpeed() + 100.0f, 1e-2f);
}

// With the machine gun on, a held fire command (phase 1) sets auto-fire. One second then yields 9
// to 11 shots, one per 0.1 s, with room for where the steps fall. Releasing it (phase 3) stops the
// shots.
TEST_F(PlaneEffects, MachineGunFiresEveryTenthOfASecondWhileHeld)
{
    StartFlying();
    Rules(YPlane::GameDogfight);
    m_plane->SetMachineGun(true, 10.0f);
    m_plane->SetUnlimitedAmmo(true, 10.0f);
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_autoFire, 1);
    Run(1.0f);
    EXPECT_GE(m_plane->m_paintballsFired, 9);
    EXPECT_LE(m_plane->m_paintballsFired, 11);
    m_plane->OnCommand(Fire, "", 3);
    const int fired = m_plane->m_paintballsFired;
    Run(0.5f);
    EXPECT_EQ(m_plane->m_paintballsFired, fired);
}

// In balloon-drop mode, Restock loads 5 balloons and fire drops one under the same 500 ms gate.
// Use held (phase 1) sets the drop hold, and releasing it (phase 3) clears it.
TEST_F(PlaneEffects, BalloonDropHoldsAndDrops)
{
    StartFlying();
    Rules(YPlane::GameBalloonDrop);
    m_plane->OnCommand(Restock, "", 1);
    EXPECT_EQ(m_plane->m_balloons, 5);
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_balloons, 4);
    m_plane->OnCommand(Fire, "", 1);
    EXPECT_EQ(m_plane->m_balloons, 4) << "the 500 ms gate";
    m_plane->OnCommand(Use, "", 1);
    EXPECT_EQ(m_plane->m_dropHold, 1);
    m_plane->OnCommand(Use, "", 3);
    EXPECT_EQ(m_plane->m_dropHold, 0);
}

// Restock fills fuel to 255, ammunition to 5 and balloons to 5. With game_editmode on, it also
// opens a recording; with the mode off, it closes the recording, and placement verbs are then
// refused.
TEST_F(PlaneEffects, RestockAndRecording)
{
    StartFlying();
    m_plane->m_fuel = 10.0f;
    m_plane->m_ammo = 0;
    m_plane->m_balloons = 1;
    EXPECT_EQ(m_plane->OnCommand(Restock, "", 1), 1);
    EXPECT_FLOAT_EQ(m_plane->m_fuel, 255.0f);
    EXPECT_EQ(m_plane->m_ammo, 5);
    EXPECT_EQ(m_plane->m_balloons, 5);

    ASSERT_NE(m_engine->m_settings, nullptr);
    // The previous mode is put back at the end, so later tests see the setting as they left it.
    const int saved = m_engine->m_settings->GetInt("game_editmode");
    // The recording goes to "script.rcs" in the current folder: a folder of
    // this test's own, as other tests record at the same time.
    const ScratchFolder scratch(ScratchFolder::Enter);
    m_engine->m_settings->Set("game_editmode", "1");
    m_plane->OnCommand(Restock, "", 1);
    EXPECT_EQ(m_plane->m_recording, 1);
    EXPECT_NE(m_plane->m_script, nullptr);
    EXPECT_EQ(m_plane->OnCommand(18, "", 1), 1) << "a placement verb while recording";
    m_engine->m_settings->Set("game_editmode", "0");
    m_plane->OnCommand(Restock, "", 1);
    EXPECT_EQ(m_plane->m_recording, 0);
    EXPECT_EQ(m_plane->m_script, nullptr);
    // With no recording open, a placement verb returns 0.
    EXPECT_EQ(m_plane->OnCommand(18, "", 1), 0);
    FILE* file = std::fopen((scratch / "script.rcs").c_str(), "r");
    EXPECT_NE(file, nullptr) << "the recording wrote script.rcs";
    if (file) std::fclose(file);
    m_engine->m_settings->Set("game_editmode", saved ? "1" : "0");
}

// Each of the 21 placement verbs, 18 to 38, appends its kind and word, the plane's position and a
// NULL line. The file starts with a "120" line and ends with a "file done" entry when Restock
// closes it.
TEST_F(PlaneEffects, PlacementVerbsWriteEachActorAtThePlane)
{
    StartFlying();
    ASSERT_NE(m_engine->m_settings, nullptr);
    const int saved = m_engine->m_settings->GetInt("game_editmode");
    const struct {
        int id;
        const char* entry;  // kind and word of the line written
    } rows[] = {
        {18, "balloon blue"},      {19, "balloon red"},      {20, "balloon orange"}, {21, "tunnix blue"},
        {22, "tunnix red"},        {23, "tunnix yellow"},    {24, "waypoint on"},    {25, "waypoint off"},
        {26, "powerup disruptor"}, {27, "powerup bbammo"},   {28, "powerup fuel"},   {29, "powerup tornado"},
        {30, "powerup flash"},     {31, "target 1"},         {32, "target 2"},       {33, "target 3"},
        {34, "goal blah"},         {35, "start blah"},       {36, "end blah"},       {37, "powerup randomgood"},
        {38, "powerup randombad"},
    };
    const ScratchFolder scratch(ScratchFolder::Enter);  // as above
    const int before = m_world.GetCount();
    EXPECT_EQ(m_plane->OnCommand(18, "", 1), 0) << "not recording yet";
    m_engine->m_settings->Set("game_editmode", "1");
    std::string expected = "120\n";
    char at[96];
    for (const auto& row : rows) {
        // Each at a new spot: the plane moves between placements.
        m_plane->m_position.x += 1.5f;
        // The position is formatted with %f, so the expected text matches the file character for
        // character.
        snprintf(at, sizeof at, " %f %f %f\n", m_plane->m_position.x, m_plane->m_position.y, m_plane->m_position.z);
        EXPECT_EQ(m_plane->OnCommand(row.id, "", 1), 1) << row.id;
        EXPECT_EQ(m_plane->OnCommand(row.id, "", 3), 0) << "a release places nothing";
        expected += std::string(row.entry) + at + "NULL\n";
    }
    // Each placed actor is made at once (a balloon brings its string).
    EXPECT_GE(m_world.GetCount() - before, int(sizeof rows / sizeof rows[0]));
    m_engine->m_settings->Set("game_editmode", "0");
    m_plane->OnCommand(Restock, "", 1);  // closes the recording
    ASSERT_EQ(m_plane->m_script, nullptr);
    expected += "file done -1 -1 -1\nNULL\n";
    EXPECT_EQ(scratch.Read("script.rcs"), expected);
    m_engine->m_settings->Set("game_editmode", saved ? "1" : "0");
}

// While m_commandLock is set, commands return 0 and change nothing. Building a keyed YPlane clears
// the lock.
TEST_F(PlaneEffects, CommandLockIgnoresCommandsUntilAPlaneIsBuilt)
{
    StartFlying();
    m_plane->m_throttle = 100;
    m_plane->m_cameraMode = 3;
    m_engine->m_commandLock = 1;
    EXPECT_EQ(m_plane->OnCommand(17, "", 1), 0);
    EXPECT_EQ(m_plane->OnCommand(ViewCommand, "", 1), 0);
    EXPECT_EQ(m_plane->OnCommand(Restock, "", 1), 0);
    EXPECT_EQ(m_plane->m_throttle, 100);
    EXPECT_EQ(m_plane->m_cameraMode, 3);
    // The view plane leaves its visibility alone while locked.
    m_plane->m_cameraMode = 1;
    m_plane->m_cameraBlendStart = 0;
    m_plane->m_visible = 1;
    // With the lock set, camera mode 1 would normally hide the plane, but here m_visible stays 1.
    m_plane->UpdateCamera();
    EXPECT_EQ(m_plane->m_visible, 1);
    // A keyed plane clears the lock.
    YPlane* second = new YPlane("biplane");
    // Construction alone clears the lock, before the plane is added to the world.
    EXPECT_EQ(m_engine->m_commandLock, 0u);
    m_world.AddActor(second);
    m_plane->UpdateCamera();
    EXPECT_EQ(m_plane->m_visible, 0) << "mode 1 hides the plane again";
    // Command 17 now takes effect, raising the throttle from 100 to 255.
    EXPECT_EQ(m_plane->OnCommand(17, "", 1), 1);
    EXPECT_EQ(m_plane->m_throttle, 255);
}

// Use applies the held power-up's effect to the plane and marks the power-up's effect running. A
// disrupted plane does neither, yet the command still returns 1.
TEST_F(PlaneEffects, UseAppliesTheHeldPowerUp)
{
    StartFlying();
    const struct {
        uint32_t type;
        uint8_t YPlane::*flag;
        bool disrupted;  // a disrupted plane uses nothing
    } rows[] = {
        {YPowerUp::UnlimitedAmmo, &YPlane::m_unlimitedAmmo, false},
        {YPowerUp::AmplifiedDamage, &YPlane::m_amplifiedDamage, false},
        {YPowerUp::Tornado, &YPlane::m_tornado, false},
        {YPowerUp::UnlimitedAmmo, &YPlane::m_unlimitedAmmo, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // Earlier rows leave their flags set, so every flag is reset before each row is checked.
        m_plane->m_unlimitedAmmo = m_plane->m_amplifiedDamage = m_plane->m_tornado = 0;
        m_plane->m_disrupted = row.disrupted ? 1 : 0;
        YPowerUp* held = new YPowerUp(m_plane->m_position, row.type, false);
        m_world.AddActor(held);
        held->m_owner = m_plane;
        m_plane->m_heldPowerUp = held;
        EXPECT_EQ(m_plane->OnCommand(Use, "", 1), 1);
        EXPECT_EQ(m_plane->*row.flag, row.disrupted ? 0 : 1);
        EXPECT_EQ(held->m_effectRunning, row.disrupted ? 0 : 1);
        // Clearing both links before the next row means only one power-up is held at a time.
        m_plane->m_heldPowerUp = nullptr;
        held->m_owner = nullptr;
    }
    m_plane->m_disrupted = 0;
    // Holding something that is not a power-up, "use" does nothing.
    YActor other;
    m_plane->m_heldPowerUp = &other;
    EXPECT_EQ(m_plane->OnCommand(Use, "", 1), 1);
    EXPECT_EQ(m_plane->m_unlimitedAmmo, 0);
    m_plane->m_heldPowerUp = nullptr;
}

// "playermode" takes the actor out of plane mode: it is no longer flown (no
// air step drives it toward the engine's speed), and it stays where it was
// left until "playermode" makes it a plane again.
TEST_F(PlaneEffects, FreeModeIsNotFlown)
{
    // Command number of the "playermode" verb.
    enum { PlayerMode = 39 };
    StartFlying();
    Throttle(ThrottleHigh);
    Run(1.0f);
    ASSERT_FALSE(m_plane->IsOnGround());
    // A press followed by a release toggles the mode, clearing the plane-kind flag.
    Verb(PlayerMode, 1);
    Verb(PlayerMode, 3);
    ASSERT_EQ(m_plane->m_flagsB & YActor::FlagPlaneKind, 0u);
    const YVector where = m_plane->m_position;
    const YVector angles = m_plane->m_angles;
    // Two seconds in free mode leave the position, speed and pitch and yaw unchanged.
    Run(2.0f);
    EXPECT_LT((m_plane->m_position - where).Length(), 1e-3f) << "nothing flies it";
    EXPECT_LT(m_plane->GetSpeed(), 1e-3f);
    EXPECT_NEAR(m_plane->m_angles.x, angles.x, 1e-3f);
    EXPECT_NEAR(m_plane->m_angles.y, angles.y, 1e-3f);
    // Toggling again sets the plane-kind flag, and the air step flies it once more.
    Verb(PlayerMode, 1);
    Verb(PlayerMode, 3);
    ASSERT_NE(m_plane->m_flagsB & YActor::FlagPlaneKind, 0u);
    Run(1.0f);
    EXPECT_GT(m_plane->GetSpeed(), 0.1f) << "a plane again, flown again";
}
