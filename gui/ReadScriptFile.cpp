#include "gui/ReadScriptFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

const char kInclude[] = "#include ";

bool Open(const CString& pattern, CFile& file, CString& path)
{
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        path = finder.GetFilePath();
        return file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary) != FALSE;
    }
    return false;
}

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

// A file's path and whole text, read once.
struct ScriptText {
    CString path;
    std::string text;
    bool read = false;  // false: a file error while reading it
};

// The work of one read, includes and all: every file it opens adds
// ScriptIncludeWork times its size to what may be read, once however often
// it is included, so that includes repeating each other end in time.  The
// files' texts are kept until the outermost read ends: an included section
// of a file already open is found in its text, not read again.
struct Work {
    int readers = 0;  // reads under way, the outermost one first
    long long allowed = 0, done = 0;
    std::set<std::string> files;
    bool said = false;
    std::map<std::string, ScriptText> texts;         // by path
    std::map<std::string, const ScriptText*> names;  // the names asked for and their paths: nullptr, none found
};

Work& TheWork()
{
    static Work work;
    return work;
}

// Starts the outermost read's count; nested reads share it.
class WorkScope {
public:
    WorkScope()
    {
        Work& w = TheWork();
        if (w.readers++ == 0) w = Work{1};
    }
    ~WorkScope()
    {
        Work& w = TheWork();
        if (--w.readers == 0) {
            w.texts.clear();
            w.names.clear();
        }
    }
};

void CountFile(const ScriptText& file)
{
    Work& w = TheWork();
    if (w.files.insert(std::string(file.path)).second)
        w.allowed += (long long)(file.text.size() + 1) * ScriptIncludeWork;
}

// The whole file of that name, read once in the outermost read; nullptr
// when no file is found.
const ScriptText* Load(const char* fileName)
{
    Work& w = TheWork();
    auto known = w.names.find(fileName);
    if (known != w.names.end()) return known->second;
    const ScriptText*& named = w.names[fileName];
    CFile file;
    CString path;
    if (!FindScriptFile(fileName, file, path)) return named = nullptr;
    ScriptText& loaded = w.texts[std::string(path)];
    named = &loaded;
    w.names[std::string(path)] = &loaded;
    if (!loaded.path.IsEmpty()) return &loaded;
    loaded.path = path;
    try {
        char chunk[65536];
        while (const UINT got = file.Read(chunk, sizeof chunk)) loaded.text.append(chunk, got);
        loaded.read = true;
    } catch (CFileException* e) {
        e->Delete();
        loaded.text.clear();
    }
    return &loaded;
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
    if (!file) return ScriptRead;
    if (!file->read) return ScriptSectionMissing;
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
    if (!file) return ScriptRead;
    if (!file->read) return ScriptSectionMissing;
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
    return result == ScriptSectionMissing ? ScriptIncludeMissing : result;
}

}  // namespace

bool FindScriptFile(const char* name, CFile& file, CString& path)
{
    if (!name || !*name) return false;
    return Open(name, file, path) || Open(CString(name) + ".*", file, path);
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

int ReadScriptSection(const char* fileName, const char* section, char* buffer, int bufferSize, bool stripComments)
{
    return ReadSection(fileName, section, buffer, bufferSize, stripComments, 0);
}

int ReadScriptFile(const char* fileName, char* buffer, int bufferSize, bool stripComments)
{
    return ReadFile(fileName, buffer, bufferSize, stripComments, 0);
}

int ReadIncludedFile(const char* including, const char* line, char* buffer, int bufferSize, bool stripComments)
{
    return ReadIncluded(including, line, buffer, bufferSize, stripComments, 1);
}
