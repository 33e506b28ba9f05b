// "messages": the view plane's status pictures (stall, weak or lost signal,
// flashed, disrupted, reversed controls) at fixed places, all flashing
// together every 500 ms.  The direction arrows reuse its flash.
#pragma once

#include <cstdint>

#include "gui/YLayoutItem.h"

class YDXSurface;

class YLayoutItemMessages : public YLayoutItem {
    DECLARE_DYNAMIC(YLayoutItemMessages)
public:
    enum { kPhaseMs = 500 };
    YLayoutItemMessages();
    void Load(YDC* dc) override;
    int Draw(YDC* dc) override;

    uint8_t m_shown;
    YDXSurface* m_weakSignal;
    YDXSurface* m_signalLost;
    YDXSurface* m_planeStalled;
    YDXSurface* m_beenFlashed;
    YDXSurface* m_beenDisrupted;
    YDXSurface* m_reversedControls;
    uint32_t m_nextToggle;  // GetTickCount

protected:
    // Past the toggle time: the flash turns over and the next phase starts.
    void StepFlash();
};
