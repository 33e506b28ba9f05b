// A pilot's hands: input through the headless backend, as the keyboard and
// mouse give it. Each event is due at once: the backend hands it to the
// program in the pass it is made.
#pragma once

#include <map>
#include <string>

class PilotHands {
public:
    // Holds the key down or lets it go; nothing when it already is so.
    void Hold(const char* key, bool down);
    void Tap(const char* key);
    void Click(int x, int y);
    void Type(const char* text);
    void LetGoAll();
    bool Held(const char* key) const;

private:
    void Line(const std::string& event);
    std::map<std::string, bool> m_held;
    int m_x = 0, m_y = 0;
};
