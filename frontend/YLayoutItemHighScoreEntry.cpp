#include "frontend/YLayoutItemHighScoreEntry.h"

IMPLEMENT_DYNAMIC(YLayoutItemHighScoreEntry, YLayoutItemEdit)

YLayoutItemHighScoreEntry::YLayoutItemHighScoreEntry() : YLayoutItemEdit(Edit) {}
