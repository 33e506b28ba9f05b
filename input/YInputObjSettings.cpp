/*
 * Keeps the input settings: a table of binding records, each with a name, description, type, key,
 * mouse button, joystick button and alias parts, plus the inp_ console variables. Two lookups are
 * built lazily from the table: the first record for each case-blind name, and the ascending list
 * of records that hold an input. Anything that may change the table marks them stale, including
 * handing out a writable record through GetCommand; SetCommand and ClearBinding patch them in
 * place instead. The table is written back as alias, bind and set script lines capped at
 * LongestScriptLine, and stored to an archive after a format version.
 */
#include "input/YInputObjSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "foundation/YConfigObject.h"
#include "foundation/YUtility.h"
#include "input/YKeyNames.h"
#include "platform/WritableFile.h"

// The class schema given here is separate from the FormatVersion word that Serialize writes first.
IMPLEMENT_SERIAL(YInputObjSettings, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
// Clamps a sensitivity to 1..255, so 0 becomes 1 and 300 becomes 255.
int ClampByte(int value)
{
    if (value < 1) return 1;
    if (value >= 255) return 255;
    return value;
}

// The slope is at least 1; a value no float holds ("nan", "inf", "1e999")
// takes the default instead of freezing both axes.
float Slope(double value)
{
    // A finite double above FLT_MAX would overflow the float cast, so it also takes the default;
    // 0.5 becomes 1.0, while 2.5 stays 2.5.
    if (!std::isfinite(value) || value > FLT_MAX) return 1.0f;
    return value < 1.0 ? 1.0f : static_cast<float>(value);
}

// Smallest stored binding record: two empty strings and six 32-bit words.
const int MinRecordBytes = 4 + 4 + 6 * 4;

// A code of -1 means unbound; a record holds an input when any of its three codes is set.
bool HasInput(const YInputObjCommand& cmd)
{
    return cmd.m_key != -1 || cmd.m_mouseButton != -1 || cmd.m_joyButton != -1;
}
}  // namespace

YInputObjSettings::YInputObjSettings()
    : m_aiming(1), m_aimingY(1), m_aimingNoLoad(1), m_invertX(0), m_invertY(1), m_lightGun(0),
      m_calibrateLightGun(0), m_joystick(0), m_forceFeedback(0), m_slope(1.0f), m_mouseSmoothing(0),
      m_mouseSensitivity(20), m_joySensitivity(127), m_deadZoneX(0), m_deadZoneY(0)
{
    // -1 marks an axis slot as unassigned.
    for (int i = 0; i < AxisSlots; ++i) m_axisSlots[i] = -1;
}

YInputObjSettings& YInputObjSettings::operator=(const YInputObjSettings& other)
{
    if (this == &other) return *this;
    m_commands.SetSize(other.m_commands.GetSize());
    for (int i = 0; i < other.m_commands.GetSize(); ++i) m_commands[i] = other.m_commands.GetData()[i];
    // The lookups still describe the old table, so they must be rebuilt on next use.
    MarkLookupsStale();
    m_aiming = other.m_aiming;
    m_aimingY = other.m_aimingY;
    m_invertX = other.m_invertX;
    m_invertY = other.m_invertY;
    m_lightGun = other.m_lightGun;
    m_calibrateLightGun = other.m_calibrateLightGun;
    m_joystick = other.m_joystick;
    m_forceFeedback = other.m_forceFeedback;
    m_slope = other.m_slope;
    m_mouseSensitivity = other.m_mouseSensitivity;
    m_joySensitivity = other.m_joySensitivity;
    m_deadZoneX = other.m_deadZoneX;
    m_deadZoneY = other.m_deadZoneY;
    return *this;
}

YInputObjCommand* YInputObjSettings::GetCommand(int index)
{
    // The caller gets a writable record and may rename or rebind it, so the lookups are marked
    // stale even when the index is out of range and null comes back.
    MarkLookupsStale();
    return Record(index);
}

YInputObjCommand* YInputObjSettings::Record(int index)
{
    // Bounds-checked and leaves the lookups alone; used here where neither the name nor the inputs
    // change.
    if (index < 0 || index >= m_commands.GetSize()) return nullptr;
    return &m_commands[index];
}

const YInputObjCommand* YInputObjSettings::Record(int index) const
{
    if (index < 0 || index >= m_commands.GetSize()) return nullptr;
    return &m_commands.GetData()[index];
}

void YInputObjSettings::SetCommandCount(int count)
{
    // A negative count empties the table; growing it adds default records.
    if (count < 0) count = 0;
    m_commands.SetSize(count);
    MarkLookupsStale();
}

void YInputObjSettings::MakeLookups() const
{
    // Rebuilds only after something marked the table stale; otherwise the patched lookups are used
    // as they are.
    if (!m_lookupsStale) return;
    m_firstByName.clear();
    m_bound.clear();
    for (int i = 0; i < m_commands.GetSize(); ++i) {
        const YInputObjCommand& cmd = m_commands.GetData()[i];
        // emplace does not replace an existing key, so each name keeps the index of its first
        // record and a later duplicate never shadows it.
        if (!cmd.m_name.IsEmpty()) m_firstByName.emplace(CaseBlindKey(cmd.m_name), i);
        // Indices are pushed in table order, which keeps m_bound ascending as NoteBound's binary
        // search needs.
        if (HasInput(cmd)) m_bound.push_back(i);
    }
    m_lookupsStale = false;
}

void YInputObjSettings::NoteBound(int index)
{
    auto at = std::lower_bound(m_bound.begin(), m_bound.end(), index);
    // Inserts the index at its sorted position; an index already present is not added twice.
    if (at == m_bound.end() || *at != index) m_bound.insert(at, index);
}

void YInputObjSettings::NoteRemoved(int index)
{
    // The records behind the removed one moved down by one.
    for (int i = index; i < m_commands.GetSize(); ++i) {
        // A name whose first record sat just past the removed slot now points one lower. Only
        // ClearBinding calls this, and it removes only nameless records, so no entry ever has to
        // be erased.
        const YInputObjCommand& cmd = m_commands.GetData()[i];
        if (cmd.m_name.IsEmpty()) continue;
        auto first = m_firstByName.find(CaseBlindKey(cmd.m_name));
        if (first != m_firstByName.end() && first->second == i + 1) first->second = i;
    }
}

int YInputObjSettings::FindCommand(const char* name) const
{
    // Null or empty names never match, and this early return skips rebuilding the lookups.
    if (!name || !*name) return -1;
    MakeLookups();
    auto first = m_firstByName.find(CaseBlindKey(name));
    return first == m_firstByName.end() ? -1 : first->second;
}

YInputObjCommand* YInputObjSettings::GetCommandByName(const char* name)
{
    // An unknown name yields GetCommand(-1), so null, after the lookups are marked stale.
    return GetCommand(FindCommand(name));
}

int YInputObjSettings::FindCommandByCode(int key, int mouseButton, int joyButton) const
{
    MakeLookups();
    // Visits only bound records, lowest index first; a -1 argument matches nothing. For example,
    // (30, -1, -1) returns the first record whose key is 30, whatever its buttons.
    for (int i : m_bound) {
        const YInputObjCommand& cmd = m_commands.GetData()[i];
        if ((key != -1 && cmd.m_key == key) || (mouseButton != -1 && cmd.m_mouseButton == mouseButton) ||
            (joyButton != -1 && cmd.m_joyButton == joyButton))
            return i;
    }
    return -1;
}

int YInputObjSettings::SetCommand(const char* name, const char* description, int type, int key, int mouseButton,
                                  int joyButton)
{
    // For a non-empty name FindCommand brings the lookups up to date, so the new record's name can
    // be added to them directly.
    int i = FindCommand(name);
    if (i < 0) {
        // Grown by half again each time: a long list of aliases is copied a
        // few times, not once per thousand.
        const int count = m_commands.GetSize();
        // The grow-by step is half the current count but at least 1024: at 4000 records the next
        // reallocation makes room for 2000 more.
        m_commands.SetSize(count, std::max(1024, count / 2));
        i = m_commands.Add(YInputObjCommand());
        if (name && *name) m_firstByName.emplace(CaseBlindKey(name), i);
    }
    // The name is always replaced, while an empty description or a zero type keeps the record's
    // old value.
    m_commands[i].m_name = name ? name : "";
    if (description && *description) m_commands[i].m_description = description;
    if (type != 0) m_commands[i].m_type = type;
    // Unbinding may remove records ahead of this one; follow its index.
    if (key != -1) {
        // Each input is first taken off every other record, so a code stays on one record. The key
        // accepts any value but -1, while buttons must be zero or more. For example, if record 5
        // takes key 57 held only by nameless record 2, record 2 is removed and the key goes on
        // index 4.
        i = ClearBinding(key, -1, -1, i);
        m_commands[i].m_key = key;
        NoteBound(i);
    }
    if (mouseButton >= 0) {
        i = ClearBinding(-1, mouseButton, -1, i);
        m_commands[i].m_mouseButton = mouseButton;
        NoteBound(i);
    }
    if (joyButton >= 0) {
        i = ClearBinding(-1, -1, joyButton, i);
        m_commands[i].m_joyButton = joyButton;
        NoteBound(i);
    }
    YInputObjCommand& cmd = m_commands[i];
    // The pressed state is reset on every call, even when only the description changes.
    cmd.m_state = cmd.m_prevState = cmd.m_reserved = 0;
    return i;
}

int YInputObjSettings::ClearBinding(int key, int mouseButton, int joyButton, int sparedIndex)
{
    // Only the records holding an input can lose one: they are visited in
    // table order, by their positions before this pass's removals.
    MakeLookups();
    std::vector<int> holders;
    // m_bound is emptied here and refilled below with the positions after removal, still in
    // ascending order.
    holders.swap(m_bound);
    int removed = 0;
    int movedUp = -1;
    for (int original : holders) {
        // Subtracting the removals so far turns an index from before the pass into its current
        // position; original 7 after two removals is now at 5.
        const int i = original - removed;
        YInputObjCommand& cmd = m_commands[i];
        // The record that moves into a freed position is not looked at in this pass.
        if (i != sparedIndex && original != movedUp) {
            bool lost = false;
            if (cmd.m_key == key && key != -1) cmd.m_key = -1, lost = true;
            if (cmd.m_mouseButton == mouseButton && mouseButton != -1) cmd.m_mouseButton = -1, lost = true;
            if (cmd.m_joyButton == joyButton && joyButton != -1) cmd.m_joyButton = -1, lost = true;
            // A record that keeps a name stays even with no input left; only nameless ones are
            // removed.
            if (lost && cmd.m_name.IsEmpty() && !HasInput(cmd)) {
                m_commands.RemoveAt(i);
                NoteRemoved(i);
                ++removed;
                movedUp = original + 1;
                // Removing a record ahead of the spared one shifts it down, and the caller gets
                // the new index back.
                if (i < sparedIndex) --sparedIndex;
                continue;
            }
        }
        if (HasInput(cmd)) m_bound.push_back(i);
    }
    return sparedIndex;
}

int YInputObjSettings::FindPartTarget(const YString& part) const
{
    // The whole text is tried as a name first, then its first word with a leading + stripped, so
    // "+attack fast" resolves to attack.
    int whole = FindCommand(part);
    if (whole >= 0) return whole;
    YString word = part;
    int space = word.Find(' ');
    if (space >= 0) word = word.Left(space);
    if (word.IsEmpty() || word[0] == '-') return -1;  // a release never runs an alias
    if (word[0] == '+') word = word.Mid(1);
    return FindCommand(word);
}

bool YInputObjSettings::IsCycle(int from, int target, int depth) const
{
    // Running out of depth counts as a cycle, so an overly deep chain is refused like a real loop.
    if (depth < 1) return true;
    const YInputObjCommand& cmd = m_commands.GetData()[from];
    const YString& targetName = m_commands.GetData()[target].m_name;
    // Reaching the target by index or by a case-blind equal name both close a loop.
    if (from == target || (!targetName.IsEmpty() && cmd.m_name.CompareNoCase(targetName) == 0)) return true;
    bool cycle = false;
    for (POSITION pos = cmd.m_aliasParts.GetHeadPosition(); pos && depth >= 0;) {
        int next = FindPartTarget(cmd.m_aliasParts.GetNext(pos));
        if (next < 0) continue;
        // The depth is one budget for the whole walk at this level: each resolving part spends one
        // before its branch is followed. Started at 10, the tenth resolving part is checked at
        // depth 0 and reports a cycle.
        --depth;
        if (IsCycle(next, target, depth)) cycle = true;
    }
    return cycle;
}

bool YInputObjSettings::SetAlias(int index, const YString& text)
{
    YInputObjCommand* cmd = Record(index);
    if (!cmd) return false;
    const int MaxNesting = 10;
    // Only the target of the new text is checked; text naming no known command is added without a
    // check.
    int target = FindPartTarget(text);
    if (target >= 0 && IsCycle(target, index, MaxNesting)) return false;
    // The text is appended as one more part; earlier parts stay until ClearAlias.
    cmd->AddAliasPart(text);
    return true;
}

void YInputObjSettings::ClearAlias(int index)
{
    if (YInputObjCommand* cmd = Record(index)) cmd->ClearAlias();
}

int YInputObjSettings::GetAliasPartCount(int index)
{
    YInputObjCommand* cmd = Record(index);
    return cmd ? cmd->GetAliasPartCount() : 0;
}

YString YInputObjSettings::GetAliasPart(int index, int part)
{
    YInputObjCommand* cmd = Record(index);
    if (!cmd || part < 0 || part >= cmd->GetAliasPartCount()) return YString();
    // FindIndex walks the list, so fetching part n takes n steps.
    return cmd->m_aliasParts.GetAt(cmd->m_aliasParts.FindIndex(part));
}

YString YInputObjSettings::GetAliasText(int index)
{
    YInputObjCommand* cmd = Record(index);
    return cmd ? cmd->GetAliasText() : YString();
}

YString YInputObjSettings::ListUnbound()
{
    YString names;
    for (int i = 0; i < m_commands.GetSize(); ++i) {
        const YInputObjCommand& cmd = m_commands[i];
        // Only named records with no input are listed, each followed by a space; an empty string
        // means there are none.
        if (cmd.m_key != -1 || cmd.m_mouseButton != -1 || cmd.m_joyButton != -1 || cmd.m_name.IsEmpty()) continue;
        names += cmd.m_name;
        names += " ";
    }
    return names;
}

int YInputObjSettings::SetAxisSlot(int slot, int index)
{
    // An out-of-range slot stores nothing and returns -1; otherwise the given index comes back.
    if (slot < 0 || slot >= AxisSlots) return -1;
    m_axisSlots[slot] = index;
    return index;
}

bool YInputObjSettings::SetVar(const YString& name, const YString& value, bool)
{
    // The value is parsed as an integer up front; inp_slope parses the text again with atof.
    int n = rcv_atoi(value);
    if (lstrcmpiA(name, "inp_aiming") == 0) {
        // inp_aiming sets both the horizontal and the vertical aiming flag.
        m_aiming = m_aimingY = n;
    } else if (lstrcmpiA(name, "inp_aiming_nload") == 0) {
        m_aimingNoLoad = n;
    } else if (lstrcmpiA(name, "inp_invertx") == 0) {
        m_invertX = n;
    } else if (lstrcmpiA(name, "inp_inverty") == 0) {
        m_invertY = n;
    } else if (lstrcmpiA(name, "inp_joystick") == 0) {
        m_joystick = n;
    } else if (lstrcmpiA(name, "inp_ffeedback") == 0) {
        m_forceFeedback = n;
    } else if (lstrcmpiA(name, "inp_msmoothing") == 0) {
        m_mouseSmoothing = n;
    } else if (lstrcmpiA(name, "inp_msensitivity") == 0) {
        m_mouseSensitivity = (uint8_t)ClampByte(n);
    } else if (lstrcmpiA(name, "inp_jsensitivity") == 0) {
        m_joySensitivity = (uint8_t)ClampByte(n);
    } else if (lstrcmpiA(name, "inp_jdeadz_x") == 0) {
        // Negative dead zones become 0.
        m_deadZoneX = n < 0 ? 0 : n;
    } else if (lstrcmpiA(name, "inp_jdeadz_y") == 0) {
        m_deadZoneY = n < 0 ? 0 : n;
    } else if (lstrcmpiA(name, "inp_lightgun") == 0) {
        m_lightGun = n;
    } else if (lstrcmpiA(name, "inp_calibratelightgun") == 0) {
        m_calibrateLightGun = n;
    } else if (lstrcmpiA(name, "inp_slope") == 0) {
        m_slope = Slope(atof(value));
    } else {
        // Unknown names change nothing and report false.
        return false;
    }
    return true;
}

bool YInputObjSettings::GetVar(const YString& name, YString& value, bool)
{
    struct IntVar {
        const char* name;
        int value;
    };
    // The table copies the current values, so each call reads them fresh.
    const IntVar vars[] = {
        {"inp_aiming", m_aiming},
        {"inp_aiming_nload", m_aimingNoLoad},
        {"inp_invertx", m_invertX},
        {"inp_inverty", m_invertY},
        {"inp_joystick", m_joystick},
        {"inp_ffeedback", m_forceFeedback},
        {"inp_msmoothing", m_mouseSmoothing},
        {"inp_msensitivity", m_mouseSensitivity},
        {"inp_jsensitivity", m_joySensitivity},
        {"inp_jdeadz_x", m_deadZoneX},
        {"inp_jdeadz_y", m_deadZoneY},
        {"inp_lightgun", m_lightGun},
        {"inp_calibratelightgun", m_calibrateLightGun},
    };
    for (const IntVar& var : vars) {
        if (lstrcmpiA(name, var.name) == 0) {
            value.Format("%d", var.value);
            return true;
        }
    }
    if (lstrcmpiA(name, "inp_slope") == 0) {
        // The slope is printed with six decimals, for example 1.500000.
        value.Format("%f", (double)m_slope);
        return true;
    }
    return false;
}

bool YInputObjSettings::ListVars(CArray<YString>& names, bool)
{
    // The first entry is a heading line, not a variable name.
    static const char* const listed[] = {
        "\n-- Input settings\n", "inp_aiming", "inp_aiming_nload", "inp_invertx", "inp_inverty",
        "inp_joystick", "inp_ffeedback", "inp_msensitivity", "inp_jsensitivity", "inp_msmoothing",
        "inp_lightgun", "inp_calibratelightgun", "inp_slope",
    };
    for (const char* name : listed) names.Add(YString(name));
    return true;
}

namespace {
// Binding and alias texts are written whole, but for their quotes and line breaks.
YString Unquoted(const char* text)
{
    return YConfigObject::CleanValue(text, -1);
}

YString ThreeArguments(const YString& head, const YString& command, const YString& description)
{
    YString line;
    line.Format("%s \"%s\" \"%s\"", (const char*)head, (const char*)command, (const char*)description);
    return line;
}

YString TwoArguments(const YString& head, const YString& command)
{
    YString line;
    line.Format("%s \"%s\"", (const char*)head, (const char*)command);
    return line;
}
}  // namespace

YString YInputObjSettings::ScriptLine(const YString& head, const char* command, const char* description,
                                      bool withDescription, bool* whole)
{
    // Head and command are cleaned with CleanValue(text, -1), the description with CleanValue's
    // default.
    const YString start = Unquoted(head);
    const YString text = Unquoted(command);
    const YString shown = YConfigObject::CleanValue(description);
    if (whole) *whole = false;
    if (!withDescription) {
        YString line = TwoArguments(start, text);
        // Without a description nothing can give way, so an over-long line comes back empty.
        if (line.GetLength() > LongestScriptLine) return YString();
        if (whole) *whole = true;
        return line;
    }
    YString line = ThreeArguments(start, text, shown);
    // excess is how far the full line runs over LongestScriptLine. With an excess of 10 and a
    // 25-character description, the description is cut to its first 15, the line ends exactly at
    // the limit, and whole stays false.
    const int excess = line.GetLength() - LongestScriptLine;
    if (excess <= 0) {
        if (whole) *whole = true;
        return line;
    }
    // The description gives way first; a line with no room for its
    // quotes goes without them, which reads back as an empty description.
    if (shown.GetLength() > excess) return ThreeArguments(start, text, shown.Left(shown.GetLength() - excess));
    line = TwoArguments(start, text);
    if (line.GetLength() > LongestScriptLine) return YString();
    // whole is true here only when nothing was lost, that is, when the description was empty
    // anyway.
    if (whole) *whole = shown.IsEmpty();
    return line;
}

bool YInputObjSettings::FitsScriptLine(const YString& head, const char* command, const char* description)
{
    bool whole = false;
    // True only when the full line, description included, fits without cutting.
    ScriptLine(head, command, description, true, &whole);
    return whole;
}

namespace {
void WriteScriptLine(CStdioFile& file, const YString& head, const YString& command, const YString& description,
                     bool withDescription)
{
    const YString line = YInputObjSettings::ScriptLine(head, command, description, withDescription);
    // An empty result from ScriptLine means the line could not be shortened to fit.
    if (!line.IsEmpty()) {
        file.WriteString(line + "\n");
        return;
    }
    // The console refuses such a line when it is typed: only a table
    // filled some other way gets here.
    YString text;
    text.Format("'%s' is too long to be saved (at most %d characters a line): it is left out of the settings.",
                (const char*)head, (int)YInputObjSettings::LongestScriptLine);
    platform::SayOnce((const char*)text);
}
}  // namespace

void YInputObjSettings::WriteBindings(CStdioFile& file, bool withDescriptions)
{
    for (int i = 0; i < m_commands.GetSize(); ++i) {
        const YInputObjCommand& cmd = m_commands[i];
        const YString name = Unquoted(cmd.m_name);
        const YString aliasText = cmd.GetAliasText();
        const YString& description = cmd.m_description;

        // An alias line is written only for a named record with at least one part, and it comes
        // ahead of that record's bind lines.
        if (cmd.GetAliasPartCount() > 0 && !name.IsEmpty())
            WriteScriptLine(file, "alias " + cmd.m_name, aliasText, description, withDescriptions);
        // A nameless record is bound to its alias text in place of a name.
        const YString& command = name.IsEmpty() ? aliasText : name;
        YString inputs[3];
        int count = 0;
        if (cmd.m_key != -1) inputs[count++] = YKeyNames::KeyCodeToScriptName(cmd.m_key);
        if (cmd.m_mouseButton != -1) inputs[count++] = YKeyNames::MouseCodeToScriptName(cmd.m_mouseButton);
        if (cmd.m_joyButton != -1) inputs[count++] = YKeyNames::JoyCodeToScriptName(cmd.m_joyButton);
        // One bind line per set input, in key, mouse, joystick order; a record with no input
        // writes none.
        for (int k = 0; k < count; ++k)
            WriteScriptLine(file, "bind " + inputs[k], command, description, withDescriptions);
    }
}

void YInputObjSettings::WriteVars(CStdioFile& file)
{
    struct IntVar {
        const char* name;
        int value;
    };
    const IntVar vars[] = {
        {"inp_aiming", m_aiming},
        {"inp_aiming_nload", m_aimingNoLoad},
        {"inp_invertx", m_invertX},
        {"inp_inverty", m_invertY},
        {"inp_joystick", m_joystick},
        {"inp_lightgun", m_lightGun},
        {"inp_calibratelightgun", m_calibrateLightGun},
        {"inp_ffeedback", m_forceFeedback},
        {"inp_msmoothing", m_mouseSmoothing},
        {"inp_msensitivity", m_mouseSensitivity},
        {"inp_jsensitivity", m_joySensitivity},
        {"inp_jdeadz_x", m_deadZoneX},
        {"inp_jdeadz_y", m_deadZoneY},
    };
    YString line;
    for (const IntVar& var : vars) {
        // Each value is written in quotes, for example set inp_aiming "1".
        line.Format("set %s \"%d\"", var.name, var.value);
        file.WriteString(line + "\n");
    }
    line.Format("set %s \"%f\"", "inp_slope", (double)m_slope);
    file.WriteString(line + "\n");
}

void YInputObjSettings::WriteScript(CStdioFile& file)
{
    file.WriteString("\n-- Input settings\n\n");
    // WriteScript keeps descriptions and WriteScriptShort drops them; both write the same
    // variables.
    WriteBindings(file, true);
    WriteVars(file);
}

void YInputObjSettings::WriteScriptShort(CStdioFile& file)
{
    file.WriteString("\n-- Input settings\n\n");
    WriteBindings(file, false);
    WriteVars(file);
}

void YInputObjSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The stored order is fixed and the loading branch reads it field for field. The dead
        // zones come last and are read back only from version 2 on.
        ar << (LONG)FormatVersion;
        ar << (LONG)m_aiming << (LONG)m_aimingY << (LONG)m_invertX << (LONG)m_invertY << (LONG)m_joystick
           << (LONG)m_lightGun << (LONG)m_calibrateLightGun << (LONG)m_forceFeedback;
        ar << (BYTE)m_mouseSensitivity << (BYTE)m_joySensitivity;
        ar << (LONG)m_aimingNoLoad << (LONG)m_mouseSmoothing << m_slope;
        ar << (LONG)m_commands.GetSize();
        for (int i = 0; i < m_commands.GetSize(); ++i) {
            const YInputObjCommand& cmd = m_commands[i];
            ar << cmd.m_name << cmd.m_description;
            // The pressed state is not stored; m_reserved is.
            ar << (LONG)cmd.m_key << (LONG)cmd.m_mouseButton << (LONG)cmd.m_joyButton << (LONG)cmd.m_type
               << (LONG)cmd.m_reserved;
            ar << (LONG)cmd.m_aliasParts.GetCount();
            for (POSITION pos = cmd.m_aliasParts.GetHeadPosition(); pos;) ar << cmd.m_aliasParts.GetNext(pos);
        }
        ar << (LONG)m_deadZoneX << (LONG)m_deadZoneY;
        return;
    }

    LONG version = 0;
    ar >> version;
    LONG v[8];
    // v is scratch space for each group of LONGs, read in stored order.
    for (LONG& word : v) ar >> word;
    m_aiming = v[0];
    m_aimingY = v[1];
    m_invertX = v[2];
    m_invertY = v[3];
    m_joystick = v[4];
    m_lightGun = v[5];
    m_calibrateLightGun = v[6];
    m_forceFeedback = v[7];
    BYTE mouse = 0, joy = 0;
    ar >> mouse >> joy;
    m_mouseSensitivity = mouse;
    m_joySensitivity = joy;
    ar >> v[0] >> v[1] >> m_slope;
    // A loaded slope passes through Slope, so a non-finite value is replaced and one below 1 is
    // raised to 1, as in SetVar.
    m_slope = Slope(m_slope);
    m_aimingNoLoad = v[0];
    m_mouseSmoothing = v[1];

    LONG count = 0;
    ar >> count;
    // A negative count is rejected with badIndex before anything is sized.
    if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    // EnsureCanRead is given the fewest bytes such a table needs, MinRecordBytes per record,
    // before SetSize allocates it.
    ar.EnsureCanRead((ULONGLONG)count * MinRecordBytes);
    m_commands.SetSize(count);
    // Existing records are overwritten in place, so the lookups built from the old table are
    // marked stale.
    MarkLookupsStale();
    for (int i = 0; i < count; ++i) {
        YInputObjCommand& cmd = m_commands[i];
        // An empty stored string leaves its target as it was: read into fresh ones.
        YString name, description;
        ar >> name >> description;
        cmd.m_name = name;
        cmd.m_description = description;
        ar >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
        cmd.m_key = v[0];
        cmd.m_mouseButton = v[1];
        cmd.m_joyButton = v[2];
        cmd.m_type = v[3];
        cmd.m_reserved = v[4];
        LONG parts = 0;
        ar >> parts;
        if (parts < 0) AfxThrowArchiveException(CArchiveException::badIndex);
        // Each part needs at least the 4 bytes of an empty string.
        ar.EnsureCanRead((ULONGLONG)parts * 4);
        // A reused record may still hold parts from before; they are dropped before the stored
        // ones are appended.
        cmd.m_aliasParts.RemoveAll();
        for (LONG k = 0; k < parts; ++k) {
            YString part;
            ar >> part;
            cmd.m_aliasParts.AddTail(part);
        }
    }
    // Archives before version 2 end before the dead zones, which then keep their current values.
    if (version >= 2) {
        ar >> v[0] >> v[1];
        m_deadZoneX = v[0];
        m_deadZoneY = v[1];
    }
}
