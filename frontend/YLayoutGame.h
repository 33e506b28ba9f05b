// The "game" screen's layout: the screens shown over a round that has
// stopped or ended: pause, practice pause, high-score entry, round over and
// the next opponent.  The session and the rules leave a request in the
// engine object before they set the layout; its buttons restart, continue or
// end the session.
#pragma once

#include "frontend/YAppLayout.h"

class YLayoutGame : public YAppLayout {
    DECLARE_DYNAMIC(YLayoutGame)
public:
    enum { kNameBoxId = 410, kEnterGuardMs = 2000, kTopLevel = 4 };
    static const char* const kCelebrationCommand;

    YLayoutGame();

    int Draw(YDC* dc) override;
    void OnKeyDown(int key, int repeat, int keyFlags) override;
    void OnNotify(int id, int code) override;
    void SetRefresh() override;
    void OnOpen() override;
    // Leaving the score screen any other way than Back (Escape ends the
    // session) still writes the entry with the box's name, so no row stays
    // nameless and no name box is left waiting on the next score page.
    void OnClose() override;

    virtual void StoreHighScoreName();
    virtual void ShowGameScreen(const char* name);
    virtual void AdvanceLevel();

    uint8_t m_nameEntryClosed;
    uint32_t m_nameEntryOpens;
};
