// A model drawn in step with the camera, as if held before the viewer: its
// orientation taken partly from the camera and partly from its own angles,
// placed at its owner's offset turned with the camera's heading, with a
// decaying angular kick, timed events and animation-frame triggers.
#pragma once

#include <cstdint>

#include "world/YActor.h"
#include "world/YVMTimeEvent.h"
#include "world/YVMTrigger.h"

class YParser;
class YViewModel;

typedef void (*YVMTriggerCallback)(YViewModel* model, YActor* owner, YVMTrigger* trigger);

class YViewModel : public YActor {
    DECLARE_DYNCREATE(YViewModel)
public:
    enum RotateType { SyncYaw = 0, SyncPitchAndYaw = 1, LockOwnerYaw = 2 };

    YViewModel();
    ~YViewModel() override;

    virtual void ClearTriggers();
    virtual void ClearTimeEvents();
    virtual void AddTimeEvent(uint32_t kind, YActor* target, int32_t time);
    void Reset() override;
    void Describe(CStringList& lines) override;
    YRenderInstance* BuildRenderInstance() override;
    void Update(float dt) override;
    void ForgetActor(const YActorSet& gone) override;

    // Whether the trigger fires now; its last seen frame is brought up to date.
    bool TestTrigger(YVMTrigger* trigger);
    static const char* RotateTypeName(int type);

    YActor* m_owner = nullptr;
    YParser* m_scene = nullptr;
    YVector m_kick;  // radians
    float m_kickDecay = 0.0f;  // radians a second
    float m_offsetScale = 1.0f;
    int32_t m_word = 0;
    int32_t m_rotateType = SyncPitchAndYaw;
    int32_t m_wordB = -1;
    CTypedPtrList<CPtrList, YVMTrigger*> m_triggers;       // owned
    CTypedPtrList<CPtrList, YVMTimeEvent*> m_timeEvents;  // owned
    YVMTriggerCallback m_callback = nullptr;

private:
    static int s_counter;
};
