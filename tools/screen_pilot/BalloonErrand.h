// What the screen pilot does in a balloon drop. Part one: the balloons, as
// the Tunnix balls are gathered (the radar's flashing balloon, its disc in
// the view). Part two, after the HUD's break for the targets screen: a
// target board faces north and south, so the pilot finds one among the
// radar's yellow blips, places it by the compass, comes round into a cone
// out from its face on the north or south, runs at it a little over its top
// (the dark square with its amber band in the view; the boards stand on the
// ground, so from far out on the line the board in the view sets the nose,
// that the run comes in low enough), and drops a balloon
// with the fire key when the balloon would fall onto the face: the board's
// size from its width in the view and the radar's distance, then its
// distance from its width alone, the fall from how far under the horizon
// its top lies. Once the board has left the view's bottom the drop comes
// when last reckoned. Reckoned from far over the top, or passing beside the
// face by the radar, the drop is not made: a kept balloon scores, a missed
// one does not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "ScreenPilot.h"
#include "ScreenView.h"
#include "TunnixErrand.h"

class BalloonErrand {
public:
    // The bank and pitch wanted, `flown` milliseconds into the round.
    ScreenPilot::Want Steer(const ScreenView& view, uint32_t clock, uint32_t flown, FILE* log);
    // The HUD went away a while (the targets screen between the parts).
    void Break();

private:
    ScreenPilot::Want Targets(const ScreenView& view, uint32_t clock, FILE* log);
    // Follows the chosen board by the radar: its offset east and north of
    // the plane in metres, carried on by the plane's own flight between blips.
    void Track(const ScreenView& view, uint32_t clock);
    // What running at a board costs, metres: the board `east` and `north`
    // of the plane, the plane heading `heading` degrees.
    static float RunCost(float east, float north, float heading);
    // The run at the board's face: steered by the board in the view, and the
    // drop when it is due; `along` and `across` the plane from the board on
    // the radar, out from its face and east, metres.
    bool Run(const ScreenView& view, uint32_t clock, float bearing, float along, float across, float headingOff,
             ScreenPilot::Want& want, FILE* log);

    TunnixErrand m_balloons{ScreenView::Sight::Balloon};
    bool m_started = false, m_partTwo = false;
    uint32_t m_lastLook = 0;
    bool m_tracking = false;
    float m_east = 0.0f, m_north = 0.0f;
    uint32_t m_seen = 0;  // the tracked board's blip last found
    bool m_out = false;   // flying out along the line to come round
    float m_aside = 0.0f;  // east of the line, metres, it flies out to
    float m_width = 0.0f;  // the tracked board's width, metres (0: not yet seen)
    float m_widest = 0.0f;  // its widest in the view this run, pixels
    bool m_due = false;    // the time of the drop is known
    int32_t m_dropAt = 0;
    std::vector<int32_t> m_reckoned;  // the drop's moments as the looks of this run reckoned them
    uint32_t m_climbUntil = 0;
};
