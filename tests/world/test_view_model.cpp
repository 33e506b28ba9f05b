/*
 * Checks a view model made by class name and its defaults, the decay of its kick in Update, time
 * events that hide a target actor, triggers that fire through a callback, and the angles and
 * description in its render record. The tests share g_fired, which the callback fills, so a test
 * that counts firings clears it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets3d/YSMHandle.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"
#include "world/YViewModel.h"

namespace {
// Each trigger passed to Fired, in the order they fired.
std::vector<YVMTrigger*> g_fired;
void Fired(YViewModel*, YActor*, YVMTrigger* trigger) { g_fired.push_back(trigger); }

// Builds the model through the runtime class registry. This gives null if the name is not
// registered or the object is not a YViewModel, and the caller owns the result.
YViewModel* Made()
{
    CObject* object = CRuntimeClass::FromName("YViewModel") ? CRuntimeClass::FromName("YViewModel")->CreateObject() : nullptr;
    return dynamic_cast<YViewModel*>(object);
}
}  // namespace

TEST(ViewModel, IsMadeByClassNameWithItsDefaults)
{
    std::unique_ptr<YViewModel> a(Made());
    ASSERT_NE(nullptr, a);
    std::unique_ptr<YViewModel> b(Made());
    // Names are "ViewModel" followed by a counter, and substr(9) skips those nine letters. If a is
    // "ViewModel4", then b, made next, must be "ViewModel5".
    const int first = atoi(std::string(a->m_name).substr(9).c_str());
    EXPECT_EQ(0, std::string(a->m_name).find("ViewModel"));
    EXPECT_EQ("ViewModel" + std::to_string(first + 1), std::string(b->m_name));
    EXPECT_EQ(YViewModel::SyncPitchAndYaw, a->m_rotateType);
    EXPECT_EQ(1.0f, a->m_offsetScale);
    EXPECT_EQ(-1, a->m_wordB);
    EXPECT_EQ(0u, a->m_flagsA & YActor::FlagClipToGround);
    EXPECT_NE(0u, a->m_flagsB & YActor::FlagFlying);
    EXPECT_STREQ("Lock Owner Yaw", YViewModel::RotateTypeName(2));
    EXPECT_STREQ("Unknown!", YViewModel::RotateTypeName(7));
}

TEST(ViewModel, TheKickDecaysToZeroAndNeverTurnsAround)
{
    YViewModel model;
    model.m_flagsA |= YActor::FlagNoMech;
    model.m_kick = YVector(0.3f, 0.4f, 0.0f);  // 0.5 long
    model.m_kickDecay = 1.0f;
    // The kick is 0.5 long and loses 1.0 per second, so 0.25 s leaves 0.25. Its direction is kept,
    // so x becomes 0.3 × 0.5 = 0.15. The next update reaches zero, and the third shows the kick
    // stays at zero rather than pointing the other way.
    model.Update(0.25f);
    EXPECT_NEAR(0.25f, model.m_kick.Length(), 1e-5f);
    EXPECT_NEAR(0.15f, model.m_kick.x, 1e-5f);
    model.Update(0.25f);
    EXPECT_NEAR(0.0f, model.m_kick.Length(), 1e-6f);
    model.Update(0.25f);
    EXPECT_EQ(0.0f, model.m_kick.Length());
}

TEST(ViewModel, ATimeEventHidesItsTargetOnceItsTimeIsReached)
{
    YViewModel model;
    YActor target;
    target.m_flagsA |= YActor::FlagVisible;
    model.AddTimeEvent(YVMTimeEvent::HideTarget, &target, 100);
    // Three 30 ms frames add up to 90 ms, under the event's 100 ms. The fourth frame adds 10.1 ms,
    // which passes 100 ms with room for float rounding.
    for (int frame = 0; frame < 3; ++frame) {
        model.Update(0.03f);  // 30 ms a frame
        EXPECT_NE(0u, target.m_flagsA & YActor::FlagVisible) << frame;
    }
    model.Update(0.0101f);  // 100 ms reached
    EXPECT_EQ(0u, target.m_flagsA & YActor::FlagVisible);
    EXPECT_TRUE(model.m_timeEvents.IsEmpty());
}

TEST(ViewModel, ATimeEventForgetsATargetThatGoes)
{
    YViewModel model;
    YActor* target = new YActor;
    model.AddTimeEvent(YVMTimeEvent::HideTarget, target, 50);
    // ForgetActor drops the event, so the Update after the delete has no target left to reach.
    model.ForgetActor(target);
    delete target;
    model.Update(0.1f);  // nothing is touched
    EXPECT_TRUE(model.m_timeEvents.IsEmpty());
}

TEST(ViewModel, TriggersFireOncePerPassOfTheirFrame)
{
    YViewModel model;
    YSMHandle* handle = new YSMHandle;
    model.SetModelObject(handle);
    YVMTrigger* trigger = new YVMTrigger;
    trigger->m_animation = 2;
    trigger->m_frame = 10;
    model.m_triggers.AddTail(trigger);
    handle->m_currentAnim = 2;
    // Without a callback nothing is tested.
    handle->m_currentFrame = 12;
    // With no callback, frame 12 passes frame 10 but m_lastFrame stays -1.
    model.Update(0.01f);
    EXPECT_EQ(-1, trigger->m_lastFrame);
    model.m_callback = Fired;
    g_fired.clear();
    // The trigger fires at 10, but not at 11 or 15. The frame then wraps to 3 and 8, and at 12 it
    // passes 10 again and fires, even though 10 itself was skipped.
    const int frames[] = {0, 5, 9, 10, 11, 15, 3, 8, 12, 13};
    std::vector<int> firedAt;
    for (int f : frames) {
        handle->m_currentFrame = int16_t(f);
        const size_t before = g_fired.size();
        model.Update(0.01f);
        if (g_fired.size() > before) firedAt.push_back(f);
    }
    EXPECT_EQ((std::vector<int>{10, 12}), firedAt);
    // Another animation resets it.
    handle->m_currentAnim = 3;
    model.Update(0.01f);
    EXPECT_EQ(-1, trigger->m_lastFrame);
}

TEST(ViewModel, RenderRecordTakesTheCameraAngles)
{
    YViewModel model;
    model.m_offsetAngles = YVector(10.0f, 20.0f, 30.0f);
    model.m_kick = YVector(0.1f, 0.0f, 0.0f);
    model.m_flagsA |= YActor::FlagVisible;
    YRenderInstance* r = model.BuildRenderInstance();
    ASSERT_NE(nullptr, r);
    // 0.017453292 is π/180, which turns degrees into radians. The kick's x is added to the pitch.
    EXPECT_NEAR(10.0f * 0.017453292f + 0.1f, r->m_angles[0], 1e-5f);
    EXPECT_NEAR(20.0f * 0.017453292f, r->m_angles[1], 1e-5f);
    EXPECT_NEAR(30.0f * 0.017453292f, r->m_angles[2], 1e-5f);
    EXPECT_NE(0u, r->m_flags & YActor::RenderDrawn);
    model.m_rotateType = YViewModel::SyncYaw;
    r = model.BuildRenderInstance();
    EXPECT_NEAR(-0.1f, r->m_angles[0], 1e-5f);  // no camera: its angle is 0
    CStringList lines;
    model.Describe(lines);
    // Describe gives four lines, and the rotate type is at index 1.
    EXPECT_EQ(4, lines.GetCount());
    EXPECT_STREQ("Rotate Type: Sync Yaw", lines.GetAt(lines.FindIndex(1)));
}
