// The name of a screen by its script text, as "screens.scr" holds it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/mfc.h"

class PilotScreenNames {
public:
    PilotScreenNames();
    // "other" for a screen not among the round's.
    std::string Name(const CString& text) const;

private:
    std::vector<std::pair<std::string, std::string>> m_screens;
};
