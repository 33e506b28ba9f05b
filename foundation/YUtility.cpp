/*
 * Small helpers for logging, hex blocks, system queries and game dates. A debug log echoes each
 * line to the debugger and either appends it to a file or starts the file anew. Byte blocks are
 * encoded as uppercase hexadecimal and decoded back. The system's last-error text and version code
 * are read. The calendar functions share one month-length table and meet in day-of-year numbers
 * 1..365: DayOfYear and DateFromDayOfYear convert between CTime and that number, while DayInWindow
 * and SunriseSunset take it as input.
 */
#include "foundation/YUtility.h"

#include <cstdlib>
#include <string>

#include "platform/WritableFile.h"

namespace {
// Indexed by month minus one; the entries sum to 365.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// CFileFind can match several entries, so only one whose bare file name equals the upper-cased
// name counts; a name with a folder part therefore never matches.
bool FileExistsByName(const YString& upperName)
{
    CFileFind finder;
    BOOL more = finder.FindFile(upperName);
    while (more) {
        more = finder.FindNextFile();
        CString found = finder.GetFileName();
        found.MakeUpper();
        if (upperName.Compare(found) == 0) return true;
    }
    return false;
}
}  // namespace

int DebugLog(const char* text, uint8_t newFile, const char* fileName)
{
    YString line(text);
    YString echo = line + "\n";
    OutputDebugStringA(echo);

    YString name(fileName);
    name.MakeUpper();
    // A new-file request skips the search, so the open below creates the file and empties it.
    bool exists = newFile == 0 && FileExistsByName(name);
    // A log that cannot be written (no regular file, a full disk) is said
    // once, and the game goes on without it.
    auto say = [&](const CFileException& error) {
        platform::SayOnce(std::string("Could not write to ") + fileName + ": " +
                          platform::WriteFailureWords(error.m_lOsError, fileName) + ".");
    };
    try {
        CFile file;
        UINT mode = exists ? (CFile::modeWrite | CFile::typeBinary)
                           : (CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CFileException error;
        if (!file.Open(fileName, mode, &error)) {
            say(error);
            return 1;
        }
        // Without modeCreate the file pointer starts at zero, so appending needs this seek.
        if (exists) file.SeekToEnd();
        if (line.GetLength()) file.Write(line.GetBuffer(), line.GetLength());
        file.Write("\r\n", 2);
        file.Close();
    } catch (CFileException* e) {
        say(*e);
        e->Delete();
    }
    // Every path returns 1, failures included.
    return 1;
}

void HexEncode(const uint8_t* bytes, int count, YString& out)
{
    out.Empty();
    // Each byte becomes two uppercase digits, high nibble first, so 0xA5 becomes "A5"; a null
    // block or a count of zero or less leaves out empty.
    if (!bytes || count <= 0) return;
    std::string text;
    text.reserve(static_cast<size_t>(count) * 2);
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    out = text.c_str();
}

void HexDecode(uint8_t* bytes, int count, const YString& text)
{
    if (!bytes) return;
    for (int i = 0; i < count; ++i) {
        YString pair = text.Mid(2 * i, 2);
        // Pair i is characters 2i and 2i+1 read in base 16; a pair that holds no hex digits gives
        // 0 from strtol.
        bytes[i] = static_cast<uint8_t>(std::strtol(pair, nullptr, 16));
    }
}

CString GetLastErrorText()
{
    char* buffer = nullptr;
    CString text;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_FROM_SYSTEM,
                             nullptr, GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    // The system allocates the buffer, which is freed below; the text stays empty when no message
    // is found.
    if (n && buffer) text.Format("%s", buffer);
    if (buffer) LocalFree(buffer);
    return text;
}

int GetOsVersionCode()
{
    OSVERSIONINFOEXA ex;
    std::memset(&ex, 0, sizeof ex);
    ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    OSVERSIONINFOA* info = reinterpret_cast<OSVERSIONINFOA*>(&ex);
    // When the extended structure size is refused, the call is retried with the basic size; 0 when
    // both calls fail.
    if (!GetVersionExA(info)) {
        ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(info)) return 0;
    }
    DWORD major = info->dwMajorVersion;
    DWORD minor = info->dwMinorVersion;
    switch (info->dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return 32;
    case VER_PLATFORM_WIN32_WINDOWS:
        // Version 4.10 gives 98, and 4.0 gives 95.
        return (major > 4 || (major == 4 && minor != 0)) ? 98 : 95;
    case VER_PLATFORM_WIN32_NT:
        if (major < 5) return 4;
        // NT below major version 5 gives 4, 5.x gives 2000, and any later version gives -1.
        return major == 5 ? 2000 : -1;
    default:
        return -1;
    }
}

int CountChar(const char* text, char ch)
{
    int count = 0;
    if (text)
        for (; *text; ++text)
            if (*text == ch) ++count;
    return count;
}

CTime ParseDate(const char* text)
{
    CString date(text ? text : "");
    int month = 0, day = 0;
    int first = date.Find('/');
    CString rest = date;
    // Read as month/day/year: "3/15/99" gives 15 March 1999 and "7/4/12" gives 4 July 2012; text
    // with no slash is read whole as the year, with month and day 1.
    if (first > 0) month = rcv_atoi(date.Left(first));
    if (first >= 0) {
        rest = date.Mid(first + 1);
        int second = rest.Find('/');
        if (second > 0) day = rcv_atoi(rest.Left(second));
        if (second >= 0) rest = rest.Mid(second + 1);
    }
    int year = rcv_atoi(rest);
    if (year < 50) year += 2000;
    else if (year < 100) year += 1900;
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    // A month outside 1..12 or a day outside 1..31 becomes 1, and a year outside 1971..2038
    // becomes 1971; a day past its month's end is handed to CTime as it stands.
    if (year < 1971 || year > 2038) year = 1971;
    return CTime(year, month, day, 0, 0, 0, -1);
}

int DayOfYear(const CTime& date)
{
    int month = date.GetMonth();
    int day = date.GetDay();
    // 1 March gives 31 + 28 + 1 = 60.
    for (int m = 1; m < month && m <= 12; ++m) day += kMonthDays[m - 1];
    return day;
}

bool DayInWindow(int day, int first, int last)
{
    // With first 350 and last 10, days 5 and 355 fall in the window and day 200 does not.
    if (first == last || first < 1 || first > 365 || last < 1 || last > 365) return true;
    if (first < last) return day >= first && day <= last;
    return day >= first || day <= last;
}

CTime DateFromDayOfYear(int day)
{
    if (day < 1) day = 1;
    if (day > 365) day = 365;
    int month = 0;
    // Day 60 passes January (60 - 31 = 29 > 28) and then February, leaving 1 March; the month
    // index stops at December, so day 365 is 31 December.
    while (month < 11 && day > kMonthDays[month]) {
        day -= kMonthDays[month];
        ++month;
    }
    SYSTEMTIME now;
    // The year is the current UTC year.
    GetSystemTime(&now);
    return CTime(now.wYear, month + 1, day, 0, 0, 0, -1);
}

void SunriseSunset(const CTime& date, int& sunrise, int& sunset)
{
    // x is the distance from day 180: day 180 gives 300 and 1200, and day 1 gives 479 and 1021.
    int x = std::abs(180 - DayOfYear(date));
    sunrise = 300 + x;
    sunset = 1200 - x;
}
