// A view model's animation-frame trigger: fires once each time the
// animation passes its frame.
#pragma once

#include <cstdint>

#include "platform/mfc.h"

class YVMTrigger : public CObject {
public:
    int32_t m_words[2] = {0, 0};
    int16_t m_animation = -1;
    int32_t m_frame = 0;
    int32_t m_lastFrame = -1;  // -1 none
    int32_t m_more[2] = {0, 0};
};
