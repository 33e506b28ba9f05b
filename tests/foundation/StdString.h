#pragma once
// A CString's text as a std::string, for comparisons in test messages.
#include <string>

#include "platform/mfc/String.h"

inline std::string S(const CString& text) { return std::string((LPCTSTR)text); }
