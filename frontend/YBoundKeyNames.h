// The keys bound to the game's commands, by the names the settings screen
// shows, for texts that teach the keys.
#pragma once

#include "platform/mfc.h"

class YBoundKeyNames {
public:
    // The name of the key bound to the command ("(None)" when it has no
    // key); empty when no such command exists.
    static CString KeyOf(const char* command);
    // The text with every "{command}" of a known command replaced by its
    // key's name; other braces stay as written.
    static CString Fill(const CString& text);
};
