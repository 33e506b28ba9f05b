// "highscoreentry": the name entry of a new high score, an edit item.
#pragma once

#include "gui/YLayoutItemEdit.h"

class YLayoutItemHighScoreEntry : public YLayoutItemEdit {
    DECLARE_DYNAMIC(YLayoutItemHighScoreEntry)
public:
    YLayoutItemHighScoreEntry();
};
