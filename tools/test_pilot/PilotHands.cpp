/*
 * Turns the pilot's actions into lines for the headless backend's script, each due at time 0.
 * Pressed keys are kept by name, so Hold sends nothing for a repeat.
 */
#include "PilotHands.h"

#include "platform/backend/HeadlessBackend.h"

void PilotHands::Hold(const char* key, bool down)
{
    bool& held = m_held[key];
    if (held == down) return;
    held = down;
    Line(std::string(down ? "key down " : "key up ") + key);
}

void PilotHands::Tap(const char* key)
{
    Line(std::string("key down ") + key);
    Line(std::string("key up ") + key);
}

void PilotHands::Click(int x, int y)
{
    // Moves are relative to the last click, starting from 0,0: clicks at 100,50 then 120,40 send
    // 100 50, then 20 -10.
    Line("mouse move " + std::to_string(x - m_x) + " " + std::to_string(y - m_y));
    Line("mouse button 1 down");
    Line("mouse button 1 up");
    m_x = x;
    m_y = y;
}

void PilotHands::Type(const char* text) { Line(std::string("text ") + text); }

void PilotHands::LetGoAll()
{
    for (auto& key : m_held)
        if (key.second) Hold(key.first.c_str(), false);
}

bool PilotHands::Held(const char* key) const
{
    const auto found = m_held.find(key);
    return found != m_held.end() && found->second;
}

void PilotHands::Line(const std::string& event)
{
    // With no headless backend active the event is dropped, though Hold has already recorded the
    // key.
    if (platform::HeadlessBackend* headless = platform::HeadlessBackend::Active())
        headless->Script().Parse("0 " + event + "\n");
}
