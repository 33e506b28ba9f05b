// A newcomer's flying as the guide teaches it, on the default plane: the
// figures the sample layouts are laid for. The guide figures tests fly
// them; the round population tests hold the layouts to them.
#pragma once

namespace NewcomerFigures {

// Air race: the steady turn's radius (a bank key held a second, 45 to 50
// degrees), and the metres flown from a ring before the nose has swung 10
// degrees.
constexpr float kRaceTurnRadius = 60.0f;
constexpr float kRaceTurnSwing = 20.0f;
// Tunnix: the most metres out along the start's heading the take-off
// leaves the plane level, and the steady turn's radius.
constexpr float kTunnixTakeOffRun = 70.0f;
constexpr float kTunnixTurnRadius = 40.0f;

}  // namespace NewcomerFigures
