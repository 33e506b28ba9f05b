/*
 * Names the keys bound to commands: KeyOf looks a command up in the running engine's input object
 * and names its key, and Fill walks a text brace pair by brace pair, putting each known command's
 * key name in place of the pair.
 */
#include "frontend/YBoundKeyNames.h"

#include "engine/YGameObjects.h"
#include "input/YInputObj.h"
#include "input/YInputObjCommand.h"

CString YBoundKeyNames::KeyOf(const char* command)
{
    YGameObjects* engine = YGameObjects::Existing();
    const YInputObj* input = engine ? engine->m_input : nullptr;
    const YInputObjCommand* record = input && command ? input->GetCommandByName(command) : nullptr;
    if (!record) return CString();
    return CString((const char*)YInputObj::KeyCodeToName(record->m_key));
}

CString YBoundKeyNames::Fill(const CString& text)
{
    // Texts without an opening brace come back unchanged. With fire bound to Space, "Press {fire}"
    // gives "Press Space", while "{}", "{unknown}" and an unclosed "{" with its tail are copied as
    // written.
    if (text.Find('{') < 0) return text;
    CString out;
    int at = 0;
    while (at < text.GetLength()) {
        const int open = text.Find('{', at);
        const int close = open < 0 ? -1 : text.Find('}', open + 1);
        if (close < 0) {
            out += text.Mid(at);
            break;
        }
        out += text.Mid(at, open - at);
        const CString name = text.Mid(open + 1, close - open - 1);
        const CString key = name.IsEmpty() ? CString() : KeyOf(name);
        out += key.IsEmpty() ? text.Mid(open, close - open + 1) : key;
        at = close + 1;
    }
    return out;
}
