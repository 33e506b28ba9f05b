/*
 * Gives the optional hooks empty defaults and supplies helpers that compare a key
 * case-insensitively with one name and, on a match, copy between the text and a field and return
 * 1, else 0, so a subclass's Set or Get can chain them and return at the first 1.
 */
#include "foundation/YConfigObject.h"

#include <cstdlib>

void YConfigObject::SetProfile(int) {}

void YConfigObject::Export(int, void*) {}

void YConfigObject::Notify(int, const char*) {}

YString YConfigObject::CleanValue(const char* value, int limit)
{
    YString out;
    if (!value) return out;
    // The limit counts kept characters, not input ones: limit 3 on ab"cd keeps a and b, skips the
    // quote, keeps c and stops, giving abc.
    for (const char* p = value; *p && (limit < 0 || out.GetLength() < limit); ++p) {
        if (*p == '"' || *p == '\r' || *p == '\n') continue;
        out += *p;
    }
    return out;
}

int YConfigObject::SetCStringIf(const CString& key, const char* name, const char* value, CString& field)
{
    if (_stricmp(key, name) != 0) return 0;
    field = (const char*)CleanValue(value);
    return 1;
}

int YConfigObject::SetStringIf(const YString& key, const char* name, const YString& value, YString& field)
{
    if (lstrcmpiA(key, name) != 0) return 0;
    field = CleanValue(value);
    return 1;
}

int YConfigObject::SetIntIf(const YString& key, const char* name, const YString& value, int& field)
{
    if (lstrcmpiA(key, name) != 0) return 0;
    field = rcv_atoi(value);
    return 1;
}

int YConfigObject::GetCStringIf(const CString& key, const char* name, CString& value, const CString& field)
{
    if (_stricmp(key, name) != 0) return 0;
    value = field;
    return 1;
}

int YConfigObject::GetStringIf(const YString& key, const char* name, YString& value, const YString& field)
{
    if (lstrcmpiA(key, name) != 0) return 0;
    value = field;
    return 1;
}

int YConfigObject::GetIntIf(const YString& key, const char* name, YString& value, const int& field)
{
    if (lstrcmpiA(key, name) != 0) return 0;
    value.Format("%d", field);
    return 1;
}

void YConfigObject::WriteInt(CStdioFile& file, YString name, int value)
{
    YString line;
    // WriteInt(file, "cfg_sysprofile", 1) writes set cfg_sysprofile "1" followed by a space and a
    // line break.
    line.Format("set %s \"%d\" \n", (const char*)name, value);
    file.WriteString(line);
}
