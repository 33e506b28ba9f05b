#pragma once
// The plain colours the drawing tests paint and probe with.
#include "platform/win32.h"

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
               kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255);
