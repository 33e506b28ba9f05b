/*
 * Implements CTime and CTimeSpan on time_t. Calendar fields go through mktime in local time,
 * broken-down forms come from localtime_r or gmtime_r, and formatting uses strftime after
 * Windows-style codes are rewritten. The current date can be pinned by SetCalendarDate or the
 * environment. Archives store both types as 32-bit values.
 */
#include "platform/mfc/Time.h"

#include "platform/backend/Environment.h"

#include "platform/mfc/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
// The original's time_t was 32 bits: 1970 .. 2038, anything else is -1.
time_t Checked(time_t t)
{
    // A time past INT32_MAX, or before 1970, becomes -1.
    return (t < 0 || t > INT32_MAX) ? static_cast<time_t>(-1) : t;
}

// Rewrites the Windows run-time's strftime forms for the C library.
std::string TranslateFormat(const char* format)
{
    std::string out;
    for (const char* p = format; *p; ++p) {
        // A lone '%' at the end is copied unchanged.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        char c = *++p;
        bool alternate = false;
        // "%#" selects the alternate forms. For numbers this is the C library's "%-" no-padding
        // flag, so "%#d" on day 5 gives "5" instead of "05".
        if (c == '#' && p[1]) {
            alternate = true;
            c = *++p;
        }
        if (alternate) {
            switch (c) {
            case 'c': out += "%A, %B %-d, %Y %H:%M:%S"; break;
            case 'x': out += "%A, %B %-d, %Y"; break;
            case 'd': case 'H': case 'I': case 'j': case 'm': case 'M':
            case 'S': case 'U': case 'w': case 'W': case 'y': case 'Y':
                out += "%-";
                out += c;
                break;
            // An unknown alternate code loses only its '#'.
            default:
                out += '%';
                out += c;
                break;
            }
            continue;
        }
        switch (c) {
        case 'c': out += "%m/%d/%y %H:%M:%S"; break;
        case 'z': out += "%Z"; break;
        default:
            out += '%';
            out += c;
            break;
        }
    }
    return out;
}

CString FormatTm(const char* format, const struct tm* t)
{
    if (!format || !*format || !t) return CString();
    std::string translated = TranslateFormat(format);
    std::vector<char> buffer(256);
    // strftime returns 0 both for a buffer that is too small and for an empty result. The buffer
    // grows 256, 1024, 4096, 16384, 65536, then stops and returns an empty string.
    while (buffer.size() <= 65536) {
        size_t n = std::strftime(buffer.data(), buffer.size(), translated.c_str(), t);
        if (n > 0) return CString(buffer.data(), static_cast<int>(n));
        buffer.resize(buffer.size() * 4);
    }
    return CString();
}

struct tm* Broken(time_t t, struct tm* ptm, bool local)
{
    // Each thread has its own buffer, so threads do not overwrite each other's result.
    static thread_local struct tm buffer;
    struct tm* out = ptm ? ptm : &buffer;
    // A time the C library cannot break down yields a zeroed tm.
    if (!(local ? localtime_r(&t, out) : gmtime_r(&t, out))) *out = tm();
    return out;
}
}  // namespace

// ---------------------------------------------------------------- CTimeSpan
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(static_cast<time_t>(nSecs) + 60 * (static_cast<time_t>(nMins) +
                 60 * (static_cast<time_t>(nHours) + 24 * static_cast<time_t>(lDays))))
{
}

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    CString out;
    if (!pFormat) return out;
    for (const char* p = pFormat; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        CString part;
        switch (*++p) {
        // %D has no padding. For example, 90061 seconds format as days 1 and hours, minutes and
        // seconds 01 each.
        case 'D': part.Format("%ld", static_cast<long>(GetDays())); break;
        case 'H': part.Format("%02d", GetHours()); break;
        case 'M': part.Format("%02d", GetMinutes()); break;
        case 'S': part.Format("%02d", GetSeconds()); break;
        case '%': part = "%"; break;
        default:
            // An unknown code is kept with its '%'.
            part = '%';
            part += *p;
            break;
        }
        out += part;
    }
    return out;
}

// ---------------------------------------------------------------- CTime
namespace {
// Year, month, day, hour (-1 none), minute.
int s_fixedDate[5] = {0, 0, 0, -1, 0};

bool FixedDate(int (&date)[5])
{
    for (int i = 0; i < 5; ++i) date[i] = s_fixedDate[i];
    // A date fixed here wins. Otherwise platform::Environment::Date is asked for one.
    return date[0] != 0 || platform::Environment::Date(date[0], date[1], date[2], date[3], date[4]);
}
}  // namespace

void CTime::SetCalendarDate(int year, int month, int day, int hour, int minute)
{
    s_fixedDate[0] = year, s_fixedDate[1] = month, s_fixedDate[2] = day;
    s_fixedDate[3] = hour, s_fixedDate[4] = minute;
}

CTime CTime::GetCurrentTime()
{
    return FixedOr(CTime(std::time(nullptr)));
}

CTime CTime::FixedOr(const CTime& own)
{
    int date[5];
    if (!FixedDate(date)) return own;
    // With a fixed hour, that time is used with seconds 0. Otherwise own's time of day is put on
    // the fixed date.
    if (date[3] >= 0) return CTime(date[0], date[1], date[2], date[3], date[4], 0);
    return CTime(date[0], date[1], date[2], own.GetHour(), own.GetMinute(), own.GetSecond());
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // mktime normalises out-of-range fields, so month 13 becomes January of the next year.
    m_time = Checked(std::mktime(&t));
}

// The DOS time keeps seconds halved in its low five bits, so a stored 29 gives 58 seconds.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : CTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0f, wDosDate & 0x1f, wDosTime >> 11,
            (wDosTime >> 5) & 0x3f, (wDosTime & 0x1f) * 2, nDST)
{
}

CTime::CTime(const SYSTEMTIME& sysTime, int nDST)
    : CTime(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute, sysTime.wSecond, nDST)
{
}

CTime::CTime(const FILETIME& fileTime, int)
    : m_time(Checked(static_cast<time_t>(platform::UnixFromFileTime(fileTime))))
{
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    return Broken(m_time, ptm, false);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    return Broken(m_time, ptm, true);
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& timeDest) const
{
    struct tm t;
    // The time is local, and milliseconds are always 0.
    if (!localtime_r(&m_time, &t)) return FALSE;
    timeDest.wYear = static_cast<WORD>(t.tm_year + 1900);
    timeDest.wMonth = static_cast<WORD>(t.tm_mon + 1);
    timeDest.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    timeDest.wDay = static_cast<WORD>(t.tm_mday);
    timeDest.wHour = static_cast<WORD>(t.tm_hour);
    timeDest.wMinute = static_cast<WORD>(t.tm_min);
    timeDest.wSecond = static_cast<WORD>(t.tm_sec);
    timeDest.wMilliseconds = 0;
    return TRUE;
}

CString CTime::Format(LPCTSTR pFormat) const
{
    struct tm t;
    return FormatTm(pFormat, localtime_r(&m_time, &t));
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    struct tm t;
    return FormatTm(pFormat, gmtime_r(&m_time, &t));
}

// ---------------------------------------------------------------- archives
CArchive& operator<<(CArchive& ar, CTime time)
{
    // Going through uint32_t stores -1 as 0xFFFFFFFF, and the reader's int32_t turns it back into
    // -1.
    return ar << static_cast<DWORD>(static_cast<uint32_t>(time.m_time));
}

CArchive& operator>>(CArchive& ar, CTime& rtime)
{
    DWORD stored = 0;
    ar >> stored;
    rtime = CTime(static_cast<time_t>(static_cast<int32_t>(stored)));
    return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan span)
{
    // The span is cut to LONG.
    return ar << static_cast<LONG>(span.m_timeSpan);
}

CArchive& operator>>(CArchive& ar, CTimeSpan& rspan)
{
    LONG stored = 0;
    ar >> stored;
    rspan = CTimeSpan(static_cast<time_t>(stored));
    return ar;
}
