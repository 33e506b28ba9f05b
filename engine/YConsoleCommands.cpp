/*
 * Console command handlers that the interpreter calls through its command table. Each one writes
 * its description into output when mode is 1; otherwise it reads its arguments with NextToken and
 * ReadArgument and acts on engine state reached through YGameObjects. SET writes through config
 * data, app switches and three value collections, and keeps early values while settings are still
 * being registered. LIST gathers text from input names, verbs, settings and file searches. BIND
 * and ALIAS build bindings in the input manager, but only after checking that every line the
 * binding would be saved as fits.
 */
#include "engine/YConsoleCommands.h"

#include <cstdlib>
#include <cstring>

#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "foundation/YConfigData.h"
#include "foundation/YDataCollection.h"
#include "input/YInputObj.h"
#include "input/YKeyNames.h"
#include "platform/win32.h"
#include "renderer/YD3D6Parser.h"

// The command's name fills the single %s in format.
YString Usage(const char* format, const char* name)
{
    YString usage;
    usage.Format(format, name);
    return usage;
}

// Replaces output with the description followed by the usage.
void Describe(YString* output, const char* description, const YString& usage)
{
    *output = description;
    *output += usage;
}

namespace {
// Refreshes the engine's copies of the diagnostic switches.
void RefreshAppSwitches(YGameObjects* engine)
{
    // Called after SET changes an app switch. It rereads every switch, not only the changed one,
    // then passes the session parameters to the renderer when that renderer is a YD3D6Parser.
    YDataCollection* switches = engine->m_appSwitches;
    engine->m_appFps = switches->GetInt("APP_FPS") != 0;
    engine->m_appInput = switches->GetInt("APP_INPUT") != 0;
    engine->m_appLayout = switches->GetInt("APP_LAYOUT") != 0;
    engine->m_appCursor = switches->GetInt("APP_CURSOR") != 0;
    engine->m_appScriptor = switches->GetInt("APP_SCRIPTOR") != 0;
    // APP_CLIENT is kept as its number; the other flags are kept as on or off.
    engine->m_appClient = switches->GetInt("APP_CLIENT");
    int32_t* parameters = engine->m_sessionDesc.m_parameters;
    parameters[YSessionDesc::ParamPTrees] = switches->GetInt("APP_PTREES");
    parameters[YSessionDesc::ParamSTrees] = switches->GetInt("APP_STREES");
    parameters[YSessionDesc::ParamLod] = switches->GetInt("APP_LOD");
    parameters[YSessionDesc::ParamBillboard] = switches->GetInt("APP_BILLBOARD");
    if (YD3D6Parser* renderer = dynamic_cast<YD3D6Parser*>(engine->m_renderer))
        renderer->SetSessionOptions(&engine->m_sessionDesc);
}

// The value of a name in the engine's collections, searched in order.
bool FindCollectionValue(YGameObjects* engine, const YString& name, YString& value)
{
    // Settings come before values and layout values, so a name found in several gives the settings
    // value; a null collection is skipped.
    YDataCollection* collections[3] = {engine->m_settings, engine->m_values, engine->m_layoutValues};
    for (YDataCollection* collection : collections) {
        if (!collection) continue;
        int index = collection->IndexOf(name);
        if (index >= 0) {
            value = collection->GetValue(index);
            return true;
        }
    }
    return false;
}
}  // namespace

void ConsoleExec(YInterpreter* interpreter, const char* name, int mode, YString* output)
{
    YString usage = Usage("Usage: %s file[.cfg] [show]", name);
    if (mode == 1) {
        Describe(output,
                 "Executes commands line by line from a saved text file. If no extension is provided, "
                 ".cfg is appended to the given filename. If the \"show\" parameter is provided, it "
                 "displays the commands being executed.\n",
                 usage);
        return;
    }
    // Either a blank or a comma ends the file name.
    const char* token = interpreter->NextToken(" ,");
    if (!token) {
        *output = usage;
        return;
    }
    YString fileName = token;
    // Example: "exec autoexec show" runs autoexec.cfg and echoes its lines; a name with a "."
    // anywhere is used as given.
    if (fileName.Find('.') < 0) fileName += ".cfg";
    const char* option = interpreter->NextToken(" ,");
    // A second word other than "show", in any case, is ignored.
    bool show = option && _stricmp(option, "show") == 0;
    YCommandInterpreter* commands = dynamic_cast<YCommandInterpreter*>(interpreter);
    // The file runs on this interpreter when it is a YCommandInterpreter, so its nesting counters
    // apply; otherwise it runs on the engine's interpreter. With neither, nothing runs and output
    // is left alone.
    if (!commands) commands = YGameObjects::Instance()->m_interpreter;
    if (commands) commands->ExecFile(fileName, output, show);
}

void ConsoleHelp(YInterpreter* interpreter, const char* name, int mode, YString* output)
{
    YString usage = Usage("Usage: %s [command]\nCommands: ", name);
    if (mode == 1) {
        Describe(output,
                 "Displays information about a given command if available.\nAlso lists available commands "
                 "if no command name is given\n",
                 usage);
        return;
    }
    const char* word = interpreter->NextToken(" ");
    const YCommandRow* table = interpreter->GetCommandTable();
    // With no word, the output becomes the usage followed by every table name, "?" included,
    // separated by ", ".
    if (!word) {
        *output = usage;
        for (const YCommandRow* row = table; row && row->name; ++row) {
            if (row != table) *output += ", ";
            *output += row->name;
        }
        return;
    }
    for (const YCommandRow* row = table; row && row->name; ++row) {
        if (_stricmp(row->name, word) == 0) {
            // Mode 1 makes the matched handler write its own description; an unknown name leaves
            // output as it was.
            row->handler(interpreter, row->name, 1, output);
            return;
        }
    }
}

void ConsoleSet(YInterpreter* interpreter, const char* name, int mode, YString* output)
{
    YString usage = Usage("Usage: %s settingname [\"value\"]", name);
    if (mode == 1) {
        Describe(output,
                 "Sets certain options to new values. (see the LIST command) Unrecognized, or server "
                 "restricted setting changes will be ignored. If a value is not given, the current value "
                 "is displayed for you.\n",
                 usage);
        return;
    }
    YGameObjects* engine = YGameObjects::Instance();
    const char* token = interpreter->NextToken(" ");
    // A missing key becomes empty text and gets the usage below.
    YString key = token ? token : "";
    // A quoted empty value sets the empty text; only a missing value shows.
    YString rest = interpreter->GetRemainder();
    rest.TrimLeft();
    rest.TrimRight();
    // Only a remainder of exactly two quote marks counts here, because value alone does not tell
    // "" apart from no value.
    const bool emptyGiven = strcmp(rest, "\"\"") == 0;
    YString value;
    interpreter->ReadArgument(value, "\"");

    if (key.IsEmpty() || !engine->m_configData) {
        *output += usage;
        return;
    }

    if (!value.IsEmpty() || emptyGiven) {
        // TRACE and LOGFILE belong to the interpreter rather than to any collection, so they are
        // handled first; TRACE turns on for any nonzero number.
        if (lstrcmpiA(key, "TRACE") == 0) {
            *interpreter->GetTraceSwitch() = rcv_atoi(value) != 0;
            return;
        }
        if (lstrcmpiA(key, "LOGFILE") == 0) {
            *interpreter->GetLogFileName() = value;
            return;
        }
        // When config data takes the key, nothing else is written.
        if (engine->m_configData->Set(key, value, 0)) return;
        // An app switch is updated and the engine's copies are refreshed, but the key still goes
        // on to the collections below.
        if (engine->m_appSwitches) {
            int index = engine->m_appSwitches->IndexOf(key);
            if (index >= 0) {
                engine->m_appSwitches->SetAt(index, key, value, 0);
                RefreshAppSwitches(engine);
            }
        }
        YDataCollection* collections[3] = {engine->m_settings, engine->m_values, engine->m_layoutValues};
        for (YDataCollection* collection : collections) {
            if (!collection) continue;
            int index = collection->IndexOf(key);
            // Every collection holding the key gets the value, and each keeps its own user field.
            if (index >= 0) collection->SetAt(index, key, value, collection->GetUser(index));
        }
        // "config.cfg" runs before the session settings are registered: its
        // values for them are kept until they are.
        if (engine->m_registering && (!engine->m_settings || engine->m_settings->IndexOf(key) < 0))
            engine->m_earlySettings.emplace_back(key, value);
        return;
    }

    YString shown;
    bool found = true;
    // Reading follows the same order as writing: TRACE, LOGFILE, config data, then the
    // collections. For example, "set trace" with tracing on shows trace is "1".
    if (lstrcmpiA(key, "TRACE") == 0)
        shown.Format("%d", *interpreter->GetTraceSwitch() ? 1 : 0);
    else if (lstrcmpiA(key, "LOGFILE") == 0)
        shown = *interpreter->GetLogFileName();
    else if (!engine->m_configData->Get(key, shown, 0))
        found = FindCollectionValue(engine, key, shown);
    if (found)
        output->Format("%s is \"%s\"", (const char*)key, (const char*)shown);
    else
        output->Format("%s not found.", (const char*)key);
}

namespace {
const char AvailableInfo[] = "Available Info: INPUTS CMDS MAPS SETTINGS FILES\n";

// Appends the name of every file matching the pattern, each followed by a
// blank, in the order the search gives them; returns how many there were.
int ListMatchingFiles(const char* pattern, YString* output, bool mapNames)
{
    WIN32_FIND_DATA data;
    // A failed search, no match included, counts as zero files.
    HANDLE find = FindFirstFile(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        // The directory entries "." and ".." are skipped and not counted.
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
        YString fileName = data.cFileName;
        if (mapNames) {
            fileName.MakeLower();
            // For map names the lowercased name is cut at its first ".zon", so "Desert.ZON" shows
            // as desert.
            int extension = fileName.Find(".zon");
            if (extension >= 0) fileName = fileName.Left(extension);
        }
        *output += fileName + " ";
        ++count;
    } while (FindNextFile(find, &data));
    FindClose(find);
    return count;
}

void ListInputs(YString* output)
{
    // Key names come first, then mouse names, then joystick names, each followed by a blank.
    for (int i = 0; i < YKeyNames::KeyCount; ++i) *output += YKeyNames::KeyIndexToName(i) + " ";
    for (int i = 0; i < YKeyNames::MouseCount; ++i) *output += YKeyNames::MouseIndexToName(i) + " ";
    for (int i = 0; i < YKeyNames::JoyCount; ++i) *output += YKeyNames::JoyIndexToName(i) + " ";
}

void ListVerbs(YGameObjects* engine, YString* output)
{
    YDataCollection* verbs = engine->m_verbs;
    if (!verbs) return;
    for (int i = 0; i < verbs->GetSize(); ++i) {
        YString verb = verbs->GetName(i);
        // Verbs are shown lowercased and separated by single blanks.
        verb.MakeLower();
        if (i > 0) *output += " ";
        *output += verb;
    }
}

void ListSettings(YGameObjects* engine, YString* output)
{
    if (engine->m_configData) {
        CArray<YString> names;
        // Config data keys come first; after them come the settings whose user field is 0, each
        // preceded by a blank.
        engine->m_configData->ListKeys(names, 0);
        for (int i = 0; i < names.GetSize(); ++i) {
            if (i > 0) *output += " ";
            *output += names[i];
        }
    }
    YDataCollection* settings = engine->m_settings;
    if (!settings) return;
    for (int i = 0; i < settings->GetSize(); ++i) {
        if (settings->GetUser(i) != 0) continue;
        *output += " ";
        *output += settings->GetName(i);
    }
}

void ListMaps(YGameObjects* engine, YString* output)
{
    YString pattern = engine->m_dataDir + "\\maps\\*.zon";
    // When no map is found, the output is replaced by the pattern that was searched.
    if (ListMatchingFiles(pattern, output, true) == 0) output->Format("No maps found at %s.", (const char*)pattern);
}

void ListFiles(YInterpreter* interpreter, YString* output)
{
    // The pattern is read up to a quote, so it may contain blanks; with no pattern, *.* is used.
    const char* token = interpreter->NextToken("\"");
    YString pattern = token ? token : "*.*";
    YString searched = pattern;
    // A pattern one character long, or one with a drive letter (a second character of ":"), is
    // searched as given. Any other pattern goes under the current folder, so "*.cfg" becomes the
    // folder path plus "\*.cfg".
    if (pattern.GetLength() != 1 && pattern[1] != ':') {
        char folder[MAX_PATH];
        DWORD length = GetCurrentDirectory(sizeof(folder), folder);
        // If the folder cannot be read or does not fit in MAX_PATH, it is left empty and the
        // search becomes "\" plus the pattern.
        if (length == 0 || length >= sizeof(folder)) folder[0] = '\0';
        searched = YString(folder) + "\\" + pattern;
    }
    // The message names the pattern as typed, not the folder it was searched in.
    if (ListMatchingFiles(searched, output, false) == 0)
        output->Format("No files matching '%s' found.", (const char*)pattern);
}
}  // namespace

void ConsoleList(YInterpreter* interpreter, const char* name, int mode, YString* output)
{
    YString usage = Usage("Usage: %s info [\"file pattern\"]", name);
    if (mode == 1) {
        *output = "Displays a list of available information for certain things.\nYou may also list filenames by "
                  "using the FILES option with your file pattern following in quotes.\n";
        *output += AvailableInfo;
        *output += usage;
        return;
    }
    const char* token = interpreter->NextToken(" ");
    if (!token) {
        *output = YString(AvailableInfo) + usage;
        return;
    }
    YString info = token;
    YGameObjects* engine = YGameObjects::Instance();
    // Output is emptied first because every list appends to it.
    output->Empty();
    // Info names match in any case.
    if (info.CompareNoCase("INPUTS") == 0) {
        ListInputs(output);
    } else if (info.CompareNoCase("CMDS") == 0) {
        ListVerbs(engine, output);
    } else if (info.CompareNoCase("SETTINGS") == 0) {
        ListSettings(engine, output);
    } else if (info.CompareNoCase("MAPS") == 0) {
        ListMaps(engine, output);
    } else if (info.CompareNoCase("FILES") == 0) {
        ListFiles(interpreter, output);
    } else {
        output->Format("'%s' is not a recognized list of information.\n", (const char*)info);
        *output += AvailableInfo;
    }
}

namespace {
// The parts of a command text, split at every ";" (empty parts dropped).
void SplitCommands(const YString& text, CArray<YString>& parts)
{
    int start = 0;
    int length = text.GetLength();
    for (int i = 0; i <= length; ++i) {
        // The loop runs one past the end so the last part is flushed. Quotes are not honored here,
        // so every ";" splits.
        if (i < length && text[i] != ';') continue;
        // Empty parts are dropped, so "a;;b;" gives a and b.
        if (i > start) parts.Add(text.Mid(start, i - start));
        start = i + 1;
    }
}

// The parts joined as the binding keeps them.
YString JoinCommands(const CArray<YString>& parts)
{
    YString text;
    // Parts are rejoined with single ";", so for the input "a;;b;" the length checked is that of
    // "a;b".
    for (int i = 0; i < parts.GetSize(); ++i) text += (i ? ";" : "") + parts[i];
    return text;
}

// A binding or alias that "config.cfg" could not hold on one line would come
// back different after a restart: it is refused.
bool RefusedAsTooLong(const YString& head, const YString& command, const YString& description, YString* output)
{
    // YInputObjSettings::FitsScriptLine decides from the line's head, command and description
    // taken together.
    if (YInputObjSettings::FitsScriptLine(head, command, description)) return false;
    output->Format("'%s' is too long to be saved (at most %d characters a line).", (const char*)head,
                   (int)YInputObjSettings::LongestScriptLine);
    return true;
}

// The same for the lines the binding at `index` is saved as already (its
// alias line unless a new one replaces it, and its inputs), once its
// description becomes `description`.
bool OtherLinesRefused(YInputObj* input, int index, const YString& description, bool aliasReplaced,
                       YString* output)
{
    // A new binding, or an empty new description (which keeps the old one), changes no saved line,
    // so nothing is refused.
    const YInputObjCommand* record = index >= 0 ? input->GetCommand(index) : nullptr;
    if (!record || description.IsEmpty()) return false;
    const YString alias = input->GetAliasText(index);
    // ALIAS passes aliasReplaced because it checks its own new alias line first; an unnamed
    // binding has no alias line.
    if (!aliasReplaced && !alias.IsEmpty() && !record->m_name.IsEmpty() &&
        RefusedAsTooLong("alias " + record->m_name, alias, description, output))
        return true;
    // A bind line names the binding, or carries its alias text when it has no name.
    const YString& command = record->m_name.IsEmpty() ? alias : record->m_name;
    // Each input bound to it (key, mouse button, joystick button, with -1 meaning none) has its
    // own bind line and is checked in that order; the first refusal stops the check.
    if (record->m_key != -1 &&
        RefusedAsTooLong("bind " + YInputObj::KeyCodeToScriptName(record->m_key), command, description, output))
        return true;
    if (record->m_mouseButton != -1 &&
        RefusedAsTooLong("bind " + YInputObj::MouseCodeToScriptName(record->m_mouseButton), command, description,
                         output))
        return true;
    return record->m_joyButton != -1 &&
           RefusedAsTooLong("bind " + YInputObj::JoyCodeToScriptName(record->m_joyButton), command, description,
                            output);
}

// A word that names a control verb, with or without its sign.
bool IsControlVerb(YGameObjects* engine, const char* word)
{
    if (!engine->m_verbs) return false;
    // One sign is removed, so "+forward" and "-forward" both count as the verb forward; a bare
    // sign is not a verb.
    if (*word == '-' || *word == '+') ++word;
    return *word && engine->m_verbs->IndexOf(word) >= 0;
}

// A binding as BIND and ALIAS show it: its parts (or else its name), after
// its display name.
YString DescribeBinding(YInputObj* input, int index, bool nameWhenNoParts)
{
    YInputObjCommand* command = input->GetCommand(index);
    YString shown = input->GetAliasText(index);
    // Only BIND falls back to the name when there are no parts.
    if (shown.IsEmpty() && nameWhenNoParts) shown = command->m_name;
    // A description goes before the text, joined by ": ".
    if (!command->m_description.IsEmpty()) shown = command->m_description + ": " + shown;
    return shown;
}
}  // namespace

void ConsoleBind(YInterpreter* interpreter, const char* name, int mode, YString* output)
{
    YString usage = Usage("Usage: %s input [\"command1;command2;...\"] [\"display name\"]", name);
    if (mode == 1) {
        output->Format("You may change what keys/mouse/joystick buttons are bound to which commands by using %s. Or "
                       "you may create new sets of commands to execute whenever the input is pressed. If a command "
                       "is not specified, the currently bound input, if any, will be displayed. The 'wait "
                       "[miliseconds]' command is special and available only within these types of setups.\n"
                       "Example: %s mouse3 \"+run;+forward;wait 200;jump;-run;-forward\" \"Run And Jump\"\n",
                       name, name);
        *output += usage;
        return;
    }
    YInputObj* input = YGameObjects::Instance()->m_input;
    const char* token = interpreter->NextToken(" ");
    if (!token || !input) {
        *output = usage;
        return;
    }
    YString inputName = token;
    int32_t key = YInputObj::KeyNameToCode(inputName);
    // The name is tried as a key, then a mouse button, then a joystick button; codes not tried
    // stay -1, so at most one of them is nonnegative.
    int32_t mouseButton = key < 0 ? YInputObj::MouseNameToCode(inputName) : -1;
    int32_t joyButton = key < 0 && mouseButton < 0 ? YInputObj::JoyNameToCode(inputName) : -1;
    bool recognized = key >= 0 || mouseButton >= 0 || joyButton >= 0;
    // The refusal is written before the quoted commands are read; the return comes after that
    // read.
    if (!recognized) output->Format("Input '%s' not recognized.", (const char*)inputName);

    YString commands;
    YString displayName;
    interpreter->ReadArgument(commands, "\"");
    if (!recognized) return;
    // With no commands, the input's current binding is shown (its name when it has no parts), or
    // else the usage.
    if (commands.IsEmpty()) {
        int index = input->FindCommandByCode(key, mouseButton, joyButton);
        *output = index >= 0 ? DescribeBinding(input, index, true) : usage;
        return;
    }
    interpreter->ReadArgument(displayName, "\"");
    CArray<YString> parts;
    SplitCommands(commands, parts);
    // Only a single command names the binding: BIND space "jump" names it jump and lets it take
    // the display name of an existing binding called jump. Several parts make an unnamed binding.
    YString bindingName = parts.GetSize() == 1 ? parts[0] : YString();
    // saved is the input's script name, the word that follows "bind" on its saved line.
    YString saved = key >= 0           ? YInputObj::KeyCodeToScriptName(key)
                    : mouseButton >= 0 ? YInputObj::MouseCodeToScriptName(mouseButton)
                                       : YInputObj::JoyCodeToScriptName(joyButton);
    // The display name the binding keeps: the one given, else the one it has.
    const int existing = bindingName.IsEmpty() ? -1 : input->FindCommand(bindingName);
    YString description = displayName;
    if (description.IsEmpty() && existing >= 0) description = input->GetCommand(existing)->m_description;
    // The new bind line is checked with the display name it will keep; the binding's other lines
    // are checked only when a new display name is given.
    if (RefusedAsTooLong("bind " + saved, JoinCommands(parts), description, output)) return;
    if (OtherLinesRefused(input, existing, displayName, false, output)) return;
    // The binding is Momentary and tied to the one input found; each part is then added in order.
    int index = input->SetCommand(bindingName, displayName, YInputObjCommand::Momentary, key, mouseButton, joyButton);
    for (int i = 0; i < parts.GetSize(); ++i) input->SetAlias(index, parts[i]);
}

void ConsoleAlias(YInterpreter* interpreter, const char* name, int mode, YString* output)
{
    YString usage = Usage("Usage: %s commandname [\"command1;command2;...\"] [\"display name\"]", name);
    if (mode == 1) {
        output->Format("You may create new sets of commands by using %s. These commands may be bound to inputs, or "
                       "included within other sets of commands. If a command name is not specified, the existing "
                       "set, if any, will be displayed. The 'wait [miliseconds]' command is special and available "
                       "only within these types of setups.\nExample: %s runjump "
                       "\"+run;+forward;wait 200;jump;-run;-forward\" \"Run And Jump\"\n",
                       name, name);
        *output += usage;
        return;
    }
    YGameObjects* engine = YGameObjects::Instance();
    YInputObj* input = engine->m_input;
    const char* token = interpreter->NextToken(" ");
    if (!token || !input) {
        *output = usage;
        return;
    }
    YString aliasName = token;
    // The name of a control verb, with or without its sign, cannot become an alias.
    if (IsControlVerb(engine, aliasName)) {
        output->Format("Cannot override fundamental command [%s]", (const char*)aliasName);
        return;
    }
    int index = input->FindCommand(aliasName);
    YString commands;
    interpreter->ReadArgument(commands, "\"");
    if (commands.IsEmpty()) {
        *output = index >= 0 ? DescribeBinding(input, index, false) : usage;
        return;
    }
    YString displayName;
    interpreter->ReadArgument(displayName, "\"");
    CArray<YString> parts;
    SplitCommands(commands, parts);
    YString description = displayName;
    if (description.IsEmpty() && index >= 0) description = input->GetCommand(index)->m_description;
    if (RefusedAsTooLong("alias " + aliasName, JoinCommands(parts), description, output)) return;
    // aliasReplaced is true because the new alias line was checked just above.
    if (OtherLinesRefused(input, index, displayName, true, output)) return;
    // A new alias is a Momentary binding on no input.
    if (index < 0) index = input->SetCommand(aliasName, displayName, YInputObjCommand::Momentary, -1, -1, -1);
    // Old parts are cleared before the new ones are added, so the alias holds only the new list,
    // less any part SetAlias refuses.
    input->ClearAlias(index);
    YString refused;
    for (int i = 0; i < parts.GetSize(); ++i) {
        if (!input->SetAlias(index, parts[i])) refused += parts[i] + " ";
    }
    // Refused parts are listed together, each followed by a blank.
    if (!refused.IsEmpty()) output->Format("Could not alias: %s", (const char*)refused);
}

void ConsoleUnbound(YInterpreter*, const char*, int mode, YString* output)
{
    if (mode == 1) {
        *output = "Lists all commands and aliases which are not bound to any inputs.";
        return;
    }
    YInputObj* input = YGameObjects::Instance()->m_input;
    // With no input manager, output is left untouched.
    if (!input) return;
    *output = input->ListUnbound();
    if (output->IsEmpty()) *output = "All commands and aliases are bound to inputs.";
}
