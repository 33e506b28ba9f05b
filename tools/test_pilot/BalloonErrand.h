// The test pilot's balloon drop. First run: the first of the round of up
// to three balloons it reaches before the other plane, the most of them in
// the fewest metres; with none left to reach in the run, on to the start of
// the first bombing run. Second run: the target worth
// most points for the flight to it, a bombing run along the line through
// the board's face, high enough to pass over its top, the balloon let go
// when it would fall onto the middle of the board. Balloons are never let
// go anywhere else: each one still carried at the end counts ten.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/YVector.h"

class TestPilot;
class YBalloon;
class YGameObjects;
class YPlane;
class YTarget;

class BalloonErrand {
public:
    explicit BalloonErrand(YGameObjects* engine) : m_engine(engine) {}

    // The point flown at this pass; `drop` when a balloon goes now,
    // `clearance` the least height kept over the ground. Null when the
    // round asks for nothing: the pilot flies on.
    const YVector* Goal(const YPlane& plane, TestPilot& pilot, bool& drop, float& clearance);

    // Where the board of a target stands: its middle (over the foot), and
    // how far the middle lies from its edge and top, in metres.
    static YVector Middle(const YTarget& target);
    static float HalfSize(const YTarget& target);
    // Metres flown to reach a point: the distance, the turn onto it, a
    // circle more for one inside the turn, and the climb.
    static float Flight(const YPlane& plane, const YVector& point);

private:
    const YVector* PopGoal(const YPlane& plane);
    const YVector* BombGoal(const YPlane& plane, TestPilot& pilot, bool& drop, float& clearance);
    // The target worth most for the flight; with `timed`, only one reached
    // in the time left.
    YTarget* BestTarget(const YPlane& plane, bool timed = true) const;
    // The run's start on `side` of the board (-1 south, +1 north), and the
    // metres flown to it and along the run.
    YVector Entry(const YTarget& target, float side) const;
    float RunCost(const YPlane& plane, const YTarget& target, float side) const;
    bool Taken(const YTarget* target) const;
    int Tries(const YTarget* target) const;

    YGameObjects* m_engine;
    YVector m_goal;
    YBalloon* m_balloon = nullptr;
    YTarget* m_target = nullptr;
    float m_side = 0.0f;
    bool m_lined = false;
    bool m_sided = false;  // m_side chosen for m_target
    uint32_t m_droppedAt = 0;
    // Balloons let go at each target.
    std::vector<std::pair<YTarget*, int>> m_tries;
};
