// A view model's timed event: after its time it acts on its target.
#pragma once

#include <cstdint>

#include "platform/mfc.h"

class YActor;

class YVMTimeEvent : public CObject {
public:
    enum : uint32_t { HideTarget = 0 };

    uint32_t m_kind = HideTarget;
    YActor* m_target = nullptr;  // forgotten when the actor goes
    int32_t m_timeLeft = 0;      // ms
};
