#include "gui/ReadScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "foundation/YUtility.h"
#include "platform/FilePath.h"
#include "platform/ReadableFile.h"

namespace {

const char kInclude[] = "#include ";
const char kKind[] = "Layout script file";

// The first file matching the pattern, its path in path.
bool Find(const CString& pattern, CString& path)
{
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        path = finder.GetFilePath();
        return true;
    }
    return false;
}

bool FindPath(const char* name, CString& path)
{
    if (!name || !*name) return false;
    return Find(name, path) || Find(CString(name) + ".*", path);
}

// Every layout script file, read whole or line by line, opens here.
platform::ReadableFile OpenScript(const std::string& host) { return platform::OpenReadable(host.c_str(), ScriptFileLimit); }

void CutComment(CString& line, bool stripComments)
{
    if (!stripComments) return;
    int at = line.Find("//");
    if (at >= 0) line = line.Left(at);
}

// The caller's buffer, filled line by line.
class Output {
public:
    Output(char* buffer, int size) : m_buffer(buffer), m_size(size), m_used(0)
    {
        if (m_buffer && m_size > 0) m_buffer[0] = '\0';
    }
    // Appended only while the space left is more than the line and its end mark.
    bool Append(const CString& line)
    {
        const int length = line.GetLength();
        if (!m_buffer || m_size - m_used <= length + 1) return false;
        memcpy(m_buffer + m_used, (const char*)line, static_cast<size_t>(length));
        m_used += length;
        m_buffer[m_used] = '\0';
        return true;
    }
    // The end mark fits.
    bool Close() const { return m_buffer && m_used < m_size; }
    // Where an included text is read in place: the space left.
    char* Tail() const { return m_buffer ? m_buffer + m_used : nullptr; }
    int TailSize() const { return m_buffer ? m_size - m_used : 0; }
    // The text read into the tail is appended as a line would be; after a
    // failed read, or a text too long for a line, the buffer ends where it did.
    bool TakeTail(bool read)
    {
        if (!m_buffer || m_used >= m_size) return false;
        const int length = read ? static_cast<int>(strnlen(m_buffer + m_used, size_t(m_size - m_used))) : 0;
        const bool fits = read && m_size - m_used > length + 1;
        if (fits) m_used += length;
        m_buffer[m_used] = '\0';
        return fits;
    }

private:
    char* m_buffer;
    int m_size;
    int m_used;
};

int ReadIncluded(const char* including, const char* line, char* buffer, int size, bool stripComments, int depth);

// The inner readers' answers besides ScriptReadResult: no file of the name
// (an empty text), and a file that could not be read.
const int kNoFile = -1;
const int kFileError = -2;

int Answer(int result) { return result == kNoFile ? ScriptRead : result == kFileError ? ScriptSectionMissing : result; }

// What identifies a file's contents without opening it.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long modified = 0, changed = 0;  // nanoseconds
    mode_t mode = 0;

    static Stamp Of(const struct stat& st)
    {
        Stamp stamp;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        stamp.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
        stamp.mode = st.st_mode;
        return stamp;
    }
    bool operator==(const Stamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed && mode == other.mode;
    }
};

// A file's path and whole text. The text stays after the read that needed
// it, and serves later reads while the file is unchanged.
struct ScriptText {
    CString path;                  // its host path
    std::string text;
    int state = ScriptSectionMissing;  // ScriptRead, else why not: a file error or ScriptFileTooLarge
    bool stamped = false;
    Stamp stamp;
    // Changed before the clock's tick it was read in: a later change shows
    // in its stamp.
    bool lasting = false;
    long long used = 0;  // the last read that used it
};

// Texts kept between reads, at most this many bytes and files.
const size_t kKeptBytes = ScriptFileLimit;
const size_t kKeptFiles = 256;

// The work of one read, includes and all: every file it opens adds
// ScriptIncludeWork times its size to what may be read, once however often
// it is included, so that includes repeating each other end in time. An
// included section of a file already read is found in its text.
struct Work {
    int readers = 0;     // reads under way, the outermost one first
    int holds = 0;       // ScriptTextHolds alive
    long long read = 0;  // the outermost reads (or holds) so far
    long long allowed = 0, done = 0;
    long long parsed = 0;         // by every read so far
    std::set<std::string> files;  // counted in this read
    bool said = false;
    std::map<std::string, const ScriptText*> names;  // the names asked for and their files: nullptr, none found
    std::map<std::string, ScriptText> texts;         // by host path
    std::set<std::string> missing;                   // includes said to be missing
};

Work& TheWork()
{
    static Work work;
    return work;
}

// Keeps the files most recently used within the bounds.
void Trim(Work& w)
{
    size_t bytes = 0;
    for (const auto& entry : w.texts) bytes += entry.second.text.size();
    while (!w.texts.empty() && (bytes > kKeptBytes || w.texts.size() > kKeptFiles)) {
        auto oldest = w.texts.begin();
        for (auto at = w.texts.begin(); at != w.texts.end(); ++at)
            if (at->second.used < oldest->second.used) oldest = at;
        bytes -= oldest->second.text.size();
        w.texts.erase(oldest);
    }
}

// The end of the outermost read, or of the hold around several.
void EndReads(Work& w)
{
    w.names.clear();
    Trim(w);
}

// Starts the outermost read's count; nested reads share it.
class WorkScope {
public:
    WorkScope()
    {
        Work& w = TheWork();
        if (w.readers++ > 0) return;
        if (w.holds == 0) ++w.read;
        w.allowed = w.done = 0;
        w.files.clear();
        w.said = false;
    }
    ~WorkScope()
    {
        Work& w = TheWork();
        if (--w.readers == 0 && w.holds == 0) EndReads(w);
    }
};

void CountFile(const ScriptText& file)
{
    Work& w = TheWork();
    if (w.files.insert(std::string(file.path)).second)
        w.allowed += (long long)(file.text.size() + 1) * ScriptIncludeWork;
}

// Said unless the very same file was refused the same way before.
void Refuse(ScriptText& file, int state, const platform::ReadableFile& opened, bool said)
{
    file.state = state;
    file.text.clear();
    file.text.shrink_to_fit();
    if (!said) AfxMessageBox(platform::RefusalMessage(kKind, opened).c_str());
}

// Reads the whole file at the host path, a regular file of at most
// ScriptFileLimit bytes, and no further.
void ReadWhole(ScriptText& file, const std::string& host)
{
    const Stamp before = file.stamp;
    const bool refused = file.stamped && file.state != ScriptRead;
    const int refusal = file.state;
    file.path = host.c_str();
    file.text.clear();
    file.stamped = false;
    // The clock file times are taken from, before the file is looked at.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const long long tick = now.tv_sec * 1000000000LL + now.tv_nsec;
    const platform::ReadableFile opened = OpenScript(host);
    if (opened.fd < 0 && opened.refusal.empty()) {
        file.state = ScriptSectionMissing;
        return;
    }
    const struct stat& st = opened.status;
    file.stamp = Stamp::Of(st);
    file.stamped = true;
    file.lasting = file.stamp.modified < tick && file.stamp.changed < tick;
    if (opened.fd < 0) {
        // Said again only once the file changed.
        const int state = S_ISREG(st.st_mode) ? ScriptFileTooLarge : ScriptSectionMissing;
        return Refuse(file, state, opened, refused && refusal == state && before == file.stamp);
    }
    const int fd = opened.fd;
    // One byte past the limit tells a file that grew while it was read.
    file.text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == file.text.size()) {
            if (got > size_t(ScriptFileLimit)) break;
            file.text.resize(std::min(got * 2, size_t(ScriptFileLimit) + 1));
        }
        const ssize_t n = read(fd, &file.text[got], file.text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            file.text.clear();
            file.state = ScriptSectionMissing;
            return;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > size_t(ScriptFileLimit)) {
        platform::ReadableFile grown = opened;
        grown.refusal = "is too large (more than " + std::to_string(int(ScriptFileLimit)) + " bytes)";
        return Refuse(file, ScriptFileTooLarge, grown, false);
    }
    file.text.resize(got);
    file.state = ScriptRead;
}

// The host path from the root: the key of a file's text whatever the
// current folder.
std::string Absolute(const std::string& host)
{
    if (!host.empty() && host[0] == '/') return host;
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + host : host;
}

// The file of that name, read once; nullptr when no file is found. A file
// read before and unchanged since is not read again, nor refused again.
const ScriptText* Load(const char* fileName)
{
    Work& w = TheWork();
    auto known = w.names.find(fileName);
    if (known != w.names.end()) return known->second;
    CString found;
    if (!FindPath(fileName, found)) return w.names[fileName] = nullptr;
    const std::string host = platform::ResolvePath((const char*)found);
    ScriptText& file = w.texts[Absolute(host)];
    w.names[fileName] = &file;
    if (file.used != w.read) {
        struct stat st;
        const bool same =
            file.stamped && file.lasting && stat(host.c_str(), &st) == 0 && Stamp::Of(st) == file.stamp;
        if (!same) ReadWhole(file, host);
        file.used = w.read;
    }
    return &file;
}

// Said once in the log: an include whose file or section is not there.
void SayMissing(const char* including, const char* line)
{
    Work& w = TheWork();
    const std::string key = std::string(including ? including : "") + "\n" + line;
    if (w.missing.size() >= 1024 || !w.missing.insert(key).second) return;
    CString text;
    text.Format("Layout script %s: %s not found", including ? including : "", line);
    DebugLog(text);
}

// The next line of the text from at, without its line end; false at the end.
bool NextLine(const std::string& text, size_t& at, CString& line)
{
    if (at >= text.size()) {
        line.Empty();
        return false;
    }
    size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    else if (end > at && text[end - 1] == '\r') --end;
    line = CString(text.data() + at, static_cast<int>(end - at));
    at = next;
    return true;
}

// False once the read has done its share: said once.
bool CountLine(const CString& line, const CString& path)
{
    Work& w = TheWork();
    w.done += line.GetLength() + 1;
    w.parsed += line.GetLength() + 1;
    if (w.done <= w.allowed) return true;
    if (!w.said) {
        w.said = true;
        CString message;
        message.Format("Script includes read more than %d times their files' text: %s", int(ScriptIncludeWork),
                       (const char*)path);
        AfxMessageBox(message);
    }
    return false;
}

// A content line: an include is replaced by the included text (read straight
// into the space left), else the line is appended.  ScriptRead or the error
// that stops the reading.
int TakeLine(const CString& line, const CString& path, Output& out, bool stripComments, int depth)
{
    if (!line.IsEmpty() && line.Find(kInclude) >= 0) {
        const int result = ReadIncluded(path, line, out.Tail(), out.TailSize(), stripComments, depth + 1);
        const bool taken = out.TakeTail(result == ScriptRead);
        return result != ScriptRead || taken ? result : ScriptBufferTooSmall;
    }
    return out.Append(line) ? ScriptRead : ScriptBufferTooSmall;
}

int ReadSection(const char* fileName, const char* section, char* buffer, int size, bool stripComments, int depth)
{
    Output out(buffer, size);
    if (!fileName) return ScriptRead;
    WorkScope scope;
    const ScriptText* file = Load(fileName);
    if (!file) return kNoFile;
    if (file->state != ScriptRead) return file->state == ScriptSectionMissing ? kFileError : file->state;
    CountFile(*file);
    const CString& path = file->path;
    int result = ScriptRead;
    bool found = false, inside = false, wanted = false;
    CString line, previous, name;
    size_t at = 0;
    while (result == ScriptRead && !found && NextLine(file->text, at, line)) {
        if (!CountLine(line, path)) {
            result = ScriptIncludeFailed;
            break;
        }
        CutComment(line, stripComments);
        const CString read = line;
        if (!inside) {
            line.TrimLeft();
            line.TrimRight();
            int brace = line.Find('{');
            if (!line.IsEmpty() && line.Find("//") != 0 && brace >= 0) {
                name = line.Left(brace);
                name.TrimRight();
                if (name.IsEmpty()) {
                    name = previous;
                    name.TrimLeft();
                    name.TrimRight();
                }
                inside = true;
                wanted = section && name.CompareNoCase(section) == 0;
                line = line.Mid(brace + 1);
            }
        }
        if (inside) {
            line.TrimRight();
            const bool ends = !line.IsEmpty() && line[line.GetLength() - 1] == '}';
            if (ends) line = line.Left(line.GetLength() - 1);
            if (wanted) result = TakeLine(line, path, out, stripComments, depth);
            if (ends) {
                found = wanted;
                inside = false;
            }
        }
        previous = read;
    }
    if (!out.Close()) return ScriptBufferTooSmall;
    if (result == ScriptRead && !found) result = ScriptSectionMissing;
    return result;
}

int ReadFile(const char* fileName, char* buffer, int size, bool stripComments, int depth)
{
    Output out(buffer, size);
    if (!fileName) return ScriptRead;
    WorkScope scope;
    const ScriptText* file = Load(fileName);
    if (!file) return kNoFile;
    if (file->state != ScriptRead) return file->state == ScriptSectionMissing ? kFileError : file->state;
    CountFile(*file);
    const CString& path = file->path;
    int result = ScriptRead;
    CString line;
    size_t at = 0;
    while (result == ScriptRead && NextLine(file->text, at, line)) {
        if (!CountLine(line, path)) {
            result = ScriptIncludeFailed;
            break;
        }
        CutComment(line, stripComments);
        if (!line.IsEmpty()) result = TakeLine(line, path, out, stripComments, depth);
    }
    if (!out.Close()) return ScriptBufferTooSmall;
    return result;
}

// The included name joined to the including file's folder; an absolute name
// stands alone.
CString IncludedPath(const char* including, const CString& name)
{
    if (name.IsEmpty() || name[0] == '\\' || name[0] == '/') return name;
    CString folder = including ? including : "";
    const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    if (slash < 0) return name;
    return folder.Left(slash + 1) + name;
}

int ReadIncluded(const char* including, const char* line, char* buffer, int size, bool stripComments, int depth)
{
    if (buffer && size > 0) buffer[0] = '\0';
    const char* at = line ? strstr(line, kInclude) : nullptr;
    if (!at) return ScriptRead;
    if (depth > ScriptMaxIncludeDepth) {
        CString message;
        message.Format("Script includes nest deeper than %d: %s", ScriptMaxIncludeDepth, at);
        AfxMessageBox(message);
        return ScriptIncludeFailed;
    }
    CString name = at + strlen(kInclude);
    name.TrimLeft();
    name.TrimRight();
    int result;
    try {
        const int colon = name.Find(':');
        if (colon >= 0) {
            const CString file = IncludedPath(including, name.Left(colon));
            result = ReadSection(file, name.Mid(colon + 1), buffer, size, stripComments, depth);
        } else {
            result = ReadFile(IncludedPath(including, name), buffer, size, stripComments, depth);
        }
    } catch (CException* e) {
        e->Delete();
        return ScriptIncludeFailed;
    }
    if (result == kNoFile || result == ScriptSectionMissing) SayMissing(including, at);
    if (result == kNoFile) return ScriptRead;
    return result == ScriptSectionMissing || result == kFileError ? ScriptIncludeMissing : result;
}

}  // namespace

bool FindScriptFile(const char* name, CFile& file, CString& path)
{
    if (!FindPath(name, path)) return false;
    const platform::ReadableFile opened = OpenScript(platform::ResolvePath((const char*)path));
    if (opened.fd < 0) {
        platform::SayRefused(kKind, opened);
        return false;
    }
    file.Adopt(opened.fd, path, static_cast<ULONGLONG>(opened.size));
    return true;
}

bool ReadScriptLine(CFile& file, CString& line)
{
    std::string text;
    char chunk[512];
    bool any = false;
    for (;;) {
        const UINT got = file.Read(chunk, sizeof chunk);
        if (got == 0) break;
        any = true;
        const char* end = static_cast<const char*>(memchr(chunk, '\n', got));
        if (!end) {
            text.append(chunk, got);
            continue;
        }
        const UINT used = static_cast<UINT>(end - chunk);
        text.append(chunk, used);
        // The bytes after the line feed belong to the next line.
        if (used + 1 < got) file.Seek(static_cast<LONG>(used + 1) - static_cast<LONG>(got), CFile::current);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        line = CString(text.data(), static_cast<int>(text.size()));
        return true;
    }
    // A last line without its line feed.
    line = CString(text.data(), static_cast<int>(text.size()));
    return any;
}

ScriptTextHold::ScriptTextHold()
{
    Work& w = TheWork();
    if (w.holds++ == 0 && w.readers == 0) ++w.read;
}

ScriptTextHold::~ScriptTextHold()
{
    Work& w = TheWork();
    if (--w.holds == 0 && w.readers == 0) EndReads(w);
}

long long ScriptTextParsed() { return TheWork().parsed; }

int ReadScriptSection(const char* fileName, const char* section, char* buffer, int bufferSize, bool stripComments)
{
    return Answer(ReadSection(fileName, section, buffer, bufferSize, stripComments, 0));
}

int ReadScriptFile(const char* fileName, char* buffer, int bufferSize, bool stripComments)
{
    return Answer(ReadFile(fileName, buffer, bufferSize, stripComments, 0));
}

int ReadIncludedFile(const char* including, const char* line, char* buffer, int bufferSize, bool stripComments)
{
    return ReadIncluded(including, line, buffer, bufferSize, stripComments, 1);
}
