/*
 * Turns a console or file line into actions. Execute splits the line at each ";" outside quotes
 * and runs every piece but the last through ExecuteCommand, dropping their output. RunPiece then
 * tries the last piece as a line of an open object definition, a control verb, an input-manager
 * alias, a row of Commands and finally a cheat, in that order. ExecFile feeds a file's lines one
 * by one back through ExecuteCommand, so an EXEC inside a file nests, and m_fileDepth and
 * m_filesThisRun, shared by every nested call, bound that nesting. FindSwitch answers from the
 * engine's cheat switches.
 */
#include "engine/YCommandInterpreter.h"

#include <string>
#include <cstring>

#include "engine/YConsoleCommands.h"
#include "engine/YEngineCommands.h"
#include "engine/YGameObjects.h"
#include "foundation/YCheats.h"
#include "foundation/YDataCollection.h"
#include "foundation/YObjectParser.h"
#include "input/YInputObj.h"
#include "world/YGameSession.h"

// RunPiece and ConsoleHelp search this table case-insensitively and stop at the null row; HELP and
// "?" share one handler. A handler is called with mode 0 to act and mode 1 to write its own
// description.
const YCommandRow YCommandInterpreter::Commands[] = {
    {"ACTOR", ConsoleActor},
    {"ALIAS", ConsoleAlias},
    {"BIND", ConsoleBind},
    {"EXEC", ConsoleExec},
    {"GRAPHICS", ConsoleGraphics},
    {"HELP", ConsoleHelp},
    {"?", ConsoleHelp},
    {"LAYOUT", ConsoleLayout},
    {"LIST", ConsoleList},
    {"SESSION", ConsoleSession},
    {"SET", ConsoleSet},
    {"SOUND", ConsoleSound},
    {"UNBOUND", ConsoleUnbound},
    {"OBJECT", ConsoleObject},
    {"PARSER", ConsoleParser},
    {"EXIT", ConsoleExit},
    {"QUIT", ConsoleQuit},
    {"PAUSE", ConsolePause},
    {"ESCAPE", ConsoleEscape},
    {nullptr, nullptr},
};

// Both file counters start at zero, so the first ExecFile call counts as an outermost run.
YCommandInterpreter::YCommandInterpreter() : m_escapeRequest(false), m_fileDepth(0), m_filesThisRun(0) { m_commands = Commands; }

bool YCommandInterpreter::ExecuteCommand(const YString& line, YString* output)
{
    return Execute(line, nullptr, output);
}

bool YCommandInterpreter::ExecuteCommandWithText(const YString& line, const YString& text, YString* output)
{
    return Execute(line, &text, output);
}

bool YCommandInterpreter::Execute(const YString& line, const YString* text, YString* output)
{
    YString scratch;
    // A null output is pointed at a local string, so every later step can write to it without
    // checking.
    if (!output) output = &scratch;
    int length = line.GetLength();
    if (length == 0) return false;
    // A line opening with "--" or "//" is a comment and runs nothing; a one-character line skips
    // this test.
    if (length >= 2 && ((line[0] == '-' && line[1] == '-') || (line[0] == '/' && line[1] == '/'))) return false;

    // Pieces before each ";" outside quotes run at once; their output is dropped.
    YString copy = line;
    int start = 0;
    bool quoted = false;
    // Example: in say "a;b";quit the first ";" lies inside quotes and is kept, while the second
    // ends the piece say "a;b", which runs at once, leaving quit as the last piece.
    for (int i = 0; i < length; ++i) {
        char ch = copy[i];
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && ch == ';') {
            // An empty piece runs nothing (Mid with a count of 0 keeps the rest).
            if (i > start) {
                YString dropped;
                ExecuteCommand(copy.Mid(start, i - start), &dropped);
            }
            start = i + 1;
        } else if (!quoted && ch == '\t') {
            // Tabs outside quotes become blanks in copy before any piece is cut from it, so the
            // blank-delimited token reads treat them as separators; quoted tabs are kept.
            copy.SetAt(i, ' ');
        }
    }
    // The last piece runs even when it is empty (after a trailing ";"), and only its output is
    // returned. RunPiece also receives the whole original line, with text after one blank, for the
    // object parser and the cheats.
    return RunPiece(text ? line + " " + *text : line, copy.Mid(start), text, output);
}

bool YCommandInterpreter::RunPiece(const YString& line, const YString& piece, const YString* text,
                                   YString* output)
{
    // LoadCommand refuses a piece that does not fit the command buffer together with text. The
    // length shown counts the joining blank, so a 10-character piece with 5 characters of text
    // reports 16.
    if (!LoadCommand(piece, text ? (const char*)*text : nullptr)) {
        const int length = piece.GetLength() + (text ? text->GetLength() + 1 : 0);
        output->Format("Command too long (%d characters, at most %d).", length, CommandBufferSize - 1);
        return false;
    }
    const char* first = FirstToken(" ");
    // A piece with no word, such as the empty one after a trailing ";", runs nothing and returns
    // false.
    if (!first) return false;
    YString word = first;

    YGameObjects* engine = YGameObjects::Instance();

    // While a definition is open its lines belong to the object parser;
    // they are taken without a message.
    if (engine->m_objectParser && engine->m_objectParser->GetCurrent()) {
        engine->m_objectParser->ParseLine(line);
        if (engine->m_cheats) engine->m_cheats->Enter(line);
        return true;
    }

    // Control verbs are tried first, so neither an alias nor a console command of the same name is
    // reached.
    if (RunVerb(word)) return true;

    // Aliases are bindings of the input manager; they join here with it.
    if (word[0] != '-' && engine->m_input) {
        const char* alias = word;
        if (*alias == '+') ++alias;
        int index = engine->m_input->FindCommand(alias);
        // Only a binding with at least one alias part runs here; a binding with none falls through
        // to the console commands.
        if (index >= 0 && engine->m_input->GetAliasPartCount(index) > 0) {
            engine->m_input->ExecuteBinding(index);
            engine->m_input->ProcessQueue(false);
            return true;
        }
    }

    const char* name = word;
    if (*name == '+') ++name;
    // Command names match case-insensitively after one leading "+" is dropped, so "+help" runs
    // HELP.
    for (const YCommandRow* row = GetCommandTable(); row && row->name; ++row) {
        if (_stricmp(row->name, name) == 0) {
            row->handler(this, row->name, 0, output);
            return true;
        }
    }

    // Cheats get the whole line last; anything they do not take is reported as unrecognized and
    // returns false.
    if (engine->m_cheats && engine->m_cheats->Enter(line)) return true;
    output->Format("'%s' is not a recognized command.", (const char*)word);
    return false;
}

bool YCommandInterpreter::FindSwitch(const char* name)
{
    YGameObjects* engine = YGameObjects::Existing();
    // A missing engine, cheat list or name gives false; otherwise the name goes through
    // YCheats::Scramble before the lookup.
    return engine && engine->m_cheats && name && engine->m_cheats->IsOn(YCheats::Scramble(name)) != 0;
}

bool YCommandInterpreter::RunVerb(const char* word)
{
    YGameObjects* engine = YGameObjects::Instance();
    if (!engine->m_verbs) return false;
    int kind = YGameSession::VerbPlain;
    // A leading "-" asks for a release and a leading "+" for a press, so "+jump" is a press of
    // jump and "-jump" its release.
    if (*word == '-') {
        kind = YGameSession::VerbRelease;
        ++word;
    } else if (*word == '+') {
        kind = YGameSession::VerbPress;
        ++word;
    }
    // A bare sign is not a verb.
    if (!*word) return false;
    int id = engine->m_verbs->IndexOf(word);
    if (id < 0) return false;
    // A verb whose value in m_verbs is 1 turns a press into a plain use, so "+verb" then acts like
    // "verb".
    if (kind == YGameSession::VerbPress && engine->m_verbs->GetInt(id) == 1) kind = YGameSession::VerbPlain;
    // The word counts as handled even with no session to receive it; the rest of the line goes
    // along as its arguments.
    if (engine->m_session) engine->m_session->HandleVerb(id, kind, GetRemainder());
    return true;
}

bool YCommandInterpreter::ExecFile(const YString& fileName, YString* output, bool show, const char* kind)
{
    YString scratch;
    if (!output) output = &scratch;
    // Only the outermost call resets the per-run count, so nested EXEC calls share it.
    if (m_fileDepth == 0) m_filesThisRun = 0;
    // Both refusals append to output rather than replace it, so a nested refusal joins the
    // messages already gathered.
    if (m_fileDepth >= MaxFileDepth) {
        YString message;
        message.Format("%s not run: command files nested more than %d deep", (const char*)fileName, MaxFileDepth);
        *output += message;
        return false;
    }
    if (m_filesThisRun >= MaxFilesPerRun) {
        YString message;
        message.Format("%s not run: more than %d command files in one run", (const char*)fileName, MaxFilesPerRun);
        *output += message;
        return false;
    }

    CStdioFile file;
    // The limit is set before Open; kind names the file in a refusal.
    file.LimitReading(kind, MaxFileBytes);
    if (!file.Open(fileName, CFile::modeRead | CFile::typeText)) {
        output->Format("%s not found", (const char*)fileName);
        return false;
    }
    // With show, the output is replaced by a blank line that opens the echoed listing.
    if (show) *output = "\n";

    // A file is counted before any of its lines runs, so it counts toward MaxFilesPerRun even if
    // it runs none. The raised depth makes the files it runs count as nested under it.
    ++m_filesThisRun;
    ++m_fileDepth;
    int count = 0, number = 0;
    char buffer[FileLineBuffer];
    YString message;
    // What the lines said, gathered here and handed over once.
    std::string said;
    std::string line;
    bool tooLong = false;
    try {
        for (;;) {
            // Each read yields at most FileLineBuffer-1 characters. A piece without a trailing
            // newline is joined with the next one, so a 600-character line arrives in three
            // pieces.
            const bool read = file.ReadString(buffer, sizeof(buffer)) != nullptr;
            if (read) {
                const size_t length = strlen(buffer);
                // Once a line passes MaxFileLine, its later pieces are still read but dropped, so
                // reading picks up again at the next line.
                if (line.size() + length > size_t(MaxFileLine)) tooLong = true;
                if (!tooLong) line.append(buffer, length);
                // The rest of the line follows in the next piece.
                if (length && buffer[length - 1] != '\n') continue;
            }
            // End of file with nothing pending stops the loop; a last line without a newline is
            // still run once below.
            if (!read && line.empty() && !tooLong) break;
            // number counts every line, blank ones too, so it matches the line in the file.
            ++number;
            if (tooLong) {
                YString refused;
                refused.Format("%s: line %d is longer than %d characters and not run", (const char*)fileName, number,
                               int(MaxFileLine));
                said += std::string(refused) + "\n";
            } else {
                // Only the newline is removed here; TrimLeft and TrimRight then drop the
                // surrounding blanks and a lone newline.
                if (line.size() >= 2 && line.back() == '\n') line.pop_back();
                YString text = line.c_str();
                text.TrimLeft();
                text.TrimRight();
                if (!text.IsEmpty()) {
                    // Each line goes back through ExecuteCommand, so comments, ";" pieces and
                    // nested EXEC all work inside files; count includes lines whose command
                    // failed.
                    ExecuteCommand(text, &message);
                    if (show) said += ">" + std::string(text) + "\n";
                    if (!message.IsEmpty()) {
                        said += std::string(message) + "\n";
                        message.Empty();
                    }
                    ++count;
                }
            }
            line.clear();
            tooLong = false;
            if (!read) break;
        }
    } catch (CFileException* e) {
        // A file error ends reading, but the lines already run stay run, and the depth is still
        // lowered below.
        e->Delete();
    }
    --m_fileDepth;
    file.Close();

    *output += said.c_str();
    if (show) *output += "\n";
    YString summary;
    summary.Format("Executed %s [%d commands]", (const char*)fileName, count);
    *output += summary;
    // Returns true even when lines failed or reading stopped on an error; only the refusals and a
    // missing file give false.
    return true;
}
