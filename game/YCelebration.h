// The end-of-round celebration of a win: an invisible actor that holds the
// player's plane in control loss while short-lived balloons bubble up
// around it.
#pragma once

#include <cstdint>

#include "world/YActor.h"

class YPlane;

class YCelebration : public YActor {
public:
    static constexpr float kHoldSeconds = 30.0f;
    static constexpr float kBalloonLife = 2.0f;

    explicit YCelebration(const YVector& position);
    ~YCelebration() override;

    // Stops the plane, places the congrats power-up, shows the celebration
    // screen and plays the menu music.
    void Start(float seconds);
    void Update(float dt) override;
    void ForgetActor(const YActorSet& gone) override;

    float m_holdTime;  // seconds
    uint8_t m_started;
    YPlane* m_plane;   // reference: the local player's plane

private:
    void HoldPlane();
    void AddBalloon(uint32_t colour);
};
