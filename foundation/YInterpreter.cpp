/*
 * Runs one text command line against a table of named handlers. ExecuteCommand logs the line,
 * copies it into the fixed command buffer with LoadCommand, takes the first space-split word and
 * calls the first row whose name matches it without regard to case. Handlers then pull their own
 * arguments through NextToken or ReadArgument, which continue from the position the interpreter
 * keeps and cut words in place by writing a terminator over the delimiter after each one. An
 * optional text argument sits behind the command's terminator, so delimiter searches never split
 * it, and it comes back whole once the command's own words run out.
 */
#include "foundation/YInterpreter.h"

#include "platform/WritableFile.h"

#include <cstring>

namespace {
// A table holding only the null-name end row, so the base interpreter's command walk matches
// nothing.
const YCommandRow NoCommands[] = {{nullptr, nullptr}};
}

YInterpreter::YInterpreter()
    : m_commands(NoCommands), m_trace(false), m_tokenPos(nullptr), m_argument(nullptr), m_argumentTaken(false),
      m_tookArgument(false)
{
    m_command[0] = '\0';
}

YInterpreter::~YInterpreter() { m_logFile.Empty(); }

const YCommandRow* YInterpreter::GetCommandTable() { return m_commands; }

char* YInterpreter::GetCommandBuffer() { return m_command; }

bool* YInterpreter::GetTraceSwitch() { return &m_trace; }

bool YInterpreter::FindSwitch(const char*) { return false; }

YString* YInterpreter::GetLogFileName() { return &m_logFile; }

bool YInterpreter::LoadCommand(const char* text, const char* argument)
{
    // Clears what the previous command left, so a failed load never keeps an argument pointer into
    // the old buffer.
    m_argument = nullptr;
    m_argumentTaken = m_tookArgument = false;
    const size_t length = strlen(text);
    // An empty argument is none.
    const size_t extra = argument && *argument ? strlen(argument) + 1 : 0;
    // Both pieces with their terminators must fit the 1024 bytes: a 1000-character command leaves
    // 24, so an argument of 22 characters (23 with its terminator) fits and one of 23 does not. A
    // failure empties the buffer and nulls the position, so every later token is null.
    if (length >= CommandBufferSize || extra >= CommandBufferSize - length) {
        m_command[0] = '\0';
        m_tokenPos = nullptr;
        return false;
    }
    memcpy(m_command, text, length + 1);
    // Behind the command's end, where no delimiter search reaches.
    if (extra) {
        m_argument = m_command + length + 1;
        memcpy(m_argument, argument, extra);
    }
    m_tokenPos = m_command;
    return true;
}

char* YInterpreter::FirstToken(const char* delimiters)
{
    m_tokenPos = m_command;
    m_argumentTaken = false;
    return NextToken(delimiters);
}

char* YInterpreter::NextToken(const char* delimiters)
{
    m_tookArgument = false;
    char* start = m_tokenPos;
    if (!start) return nullptr;
    // A position inside the argument jumps to its end, so delimiters never split the argument.
    if (m_argument && start >= m_argument) start = m_argument + strlen(m_argument);
    start += strspn(start, delimiters);
    if (!*start) {
        m_tokenPos = start;
        // Null when there is no argument, it was already given, or the walk is already past it.
        if (!m_argument || m_argumentTaken || start > m_argument) return nullptr;
        // The command's words are used up: the argument comes whole.
        m_argumentTaken = m_tookArgument = true;
        m_tokenPos = m_argument + strlen(m_argument);
        return m_argument;
    }
    char* end = start + strcspn(start, delimiters);
    // The delimiter after the word is overwritten with a terminator and the walk resumes just past
    // it; at the buffer's end the position stays on the terminator.
    if (*end) {
        *end = '\0';
        m_tokenPos = end + 1;
    } else {
        m_tokenPos = end;
    }
    return start;
}

const char* YInterpreter::GetRemainder() const
{
    if (!m_tokenPos) return "";
    // Right after the command's last word, with the argument not yet given, the remainder is the
    // argument itself.
    if (*m_tokenPos || !m_argument || m_argumentTaken || m_tokenPos > m_argument) return m_tokenPos;
    return m_argument;
}

bool YInterpreter::ExecuteCommand(const YString& line, YString* output)
{
    // Every line is logged, even one too long to load or matching no handler.
    AppendToLog(line);
    if (!LoadCommand(line)) return false;
    const char* word = FirstToken(" ");
    if (!word) return false;
    // Stops at the null-name row; the first case-blind match runs in mode 0 with the row's own
    // upper-case name.
    for (const YCommandRow* row = GetCommandTable(); row && row->name; ++row) {
        if (_stricmp(row->name, word) == 0) {
            row->handler(this, row->name, 0, output);
            return true;
        }
    }
    return false;
}

void YInterpreter::ReadArgument(YString& out, const char* delimiters)
{
    // The single space only makes the loop run once; it repeats while a token is non-empty but
    // blank, and stops on a real word or when no token is left (empty text).
    out = " ";
    YString trimmed = out;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    while (!out.IsEmpty() && trimmed.IsEmpty()) {
        const char* token = NextToken(delimiters);
        out = token ? token : "";
        // Example: for say "hello world" split on spaces, the token "hello has no closing quote,
        // so the text up to the next quote, world, is read and the two are joined with one space
        // into hello world. The text argument is exempt and keeps its quotes.
        if (!m_tookArgument && out.GetLength() > 0 && out[0] == '"') {
            if (out.GetLength() >= 2 && out[out.GetLength() - 1] == '"') {
                // "" is the empty text, not the rest (Mid with a count of 0).
                out = out.GetLength() > 2 ? out.Mid(1, out.GetLength() - 2) : YString();
            } else {
                const char* rest = NextToken("\"");
                out = out.Mid(1) + " " + (rest ? rest : "");
            }
        }
        trimmed = out;
        trimmed.TrimLeft();
        trimmed.TrimRight();
    }
}

void YInterpreter::ReadArgument(CString& out, const char* delimiters)
{
    YString text;
    ReadArgument(text, delimiters);
    out = (const char*)text;
}

void YInterpreter::AppendToLog(const char* text)
{
    if (m_logFile.IsEmpty()) return;
    // A log that cannot be written (a full disk, no regular file) is said
    // once, and the game goes on without it.
    auto say = [&](const CFileException& error) {
        platform::SayOnce(std::string("Could not write to ") + (const char*)m_logFile + ": " +
                          platform::WriteFailureWords(error.m_lOsError, m_logFile) + ".");
    };
    try {
        CStdioFile file;
        CFileException error;
        // Created when missing and not truncated; the seek then puts the line after what is
        // already there.
        if (!file.Open(m_logFile, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText,
                       &error)) {
            say(error);
            return;
        }
        file.SeekToEnd();
        file.WriteString(text);
        file.WriteString("\n");
        file.Close();
    } catch (CFileException* e) {
        say(*e);
        e->Delete();
    }
}
