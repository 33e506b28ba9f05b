// An input script for RCV_INPUT_SCRIPT, built line by line: mouse moves are
// relative, and the pointer starts at (0, 0).
#pragma once

#include <string>

class InputScript {
public:
    // Move there, press, release: one frame each.
    InputScript& Click(int frame, int x, int y)
    {
        Move(frame, x, y);
        Line(frame + 1, "mouse button 1 down");
        Line(frame + 2, "mouse button 1 up");
        return *this;
    }
    InputScript& Move(int frame, int x, int y)
    {
        Line(frame, "mouse move " + std::to_string(x - m_x) + " " + std::to_string(y - m_y));
        m_x = x;
        m_y = y;
        return *this;
    }
    InputScript& Key(int frame, const char* name, int held = 1)
    {
        Line(frame, std::string("key down ") + name);
        Line(frame + held, std::string("key up ") + name);
        return *this;
    }
    InputScript& Type(int frame, const char* text)
    {
        Line(frame, std::string("text ") + text);
        return *this;
    }
    InputScript& Line(int frame, const std::string& event)
    {
        m_text += std::to_string(frame) + " " + event + "\n";
        return *this;
    }
    const std::string& Text() const { return m_text; }

private:
    int m_x = 0, m_y = 0;
    std::string m_text;
};
