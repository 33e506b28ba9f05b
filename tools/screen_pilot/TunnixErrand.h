// What the screen pilot does in a Tunnix round: the ball the radar flashes,
// climbed or dived to as it shows in the view, until it carries a load (or
// the clock runs low), then through the goal nearest on the radar (a white
// blip; in the view a green frame) to bank them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ScreenPilot.h"
#include "ScreenView.h"

class TunnixErrand {
public:
    // `ball`: what it gathers as it shows in the view (balloons in the
    // balloon drop's first part, with no goal to go to).
    explicit TunnixErrand(ScreenView::Sight ball = ScreenView::Sight::Ball) : m_ball(ball) {}

    // The bank and pitch wanted, `flown` milliseconds into the round.
    ScreenPilot::Want Steer(const ScreenView& view, uint32_t clock, uint32_t flown, FILE* log);

    // Balls carried that send the pilot to a goal (five, when the radar
    // flashes a goal), and the round's time after which one ball does.
    static constexpr int kLoad = 5;
    static constexpr uint32_t kLateMs = 80000;

private:
    ScreenView::Sight m_ball;
    bool m_goingAround = false;
    // Where what it steers for was last seen: 1 over the nose, -1 under, 0 not yet.
    int m_lastSeen = 0;
};
