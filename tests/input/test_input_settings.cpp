/*
 * Tests for YInputObjSettings, checked against its visible behaviour. SetVar and GetVar clamp
 * console variables, and ListVars names them. WriteScript and WriteScriptShort write the command
 * table and variables as script lines, which WriteWith reads back byte for byte. Serialize
 * round-trips version-two archives and loads version-one ones. The remaining tests cover
 * assignment, axis slots, command lookup and the length limit FitsScriptLine applies to each
 * script line. Binding builds a command, and AddBinding appends it to a table.
 */
#include <cmath>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "input/YInputObjSettings.h"

#include "ScratchFolder.h"

namespace {
// Runs a writer callback on a text-mode CStdioFile in a scratch folder and returns the file's
// bytes. The inner scope ends the file before the ifstream opens it. The binary read keeps the CR
// LF pairs exactly as stored, which is what the expected strings spell out.
template <class Writer>
std::string WriteWith(Writer write)
{
    ScratchFolder folder;
    const std::string path = folder / "input.cfg";
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        write(file);
        file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds one command. A key, mouse or joystick value of -1 gives no bind line for that device in
// the script tests. Alias parts are written joined by ';', as "+run;wait 200;jump" shows.
YInputObjCommand Binding(const char* name, const char* description, int key, int mouse, int joy,
                         std::initializer_list<const char*> parts = {})
{
    YInputObjCommand cmd;
    cmd.m_name = name;
    cmd.m_description = description;
    cmd.m_key = key;
    cmd.m_mouseButton = mouse;
    cmd.m_joyButton = joy;
    for (const char* part : parts) cmd.AddAliasPart(part);
    return cmd;
}

// Grows the table by one, then copies cmd over the new last slot. This relies on SetCommandCount
// keeping the entries already there, which the multi-binding tests confirm.
void AddBinding(YInputObjSettings& settings, const YInputObjCommand& cmd)
{
    settings.SetCommandCount(settings.GetCommandCount() + 1);
    *settings.GetCommand(settings.GetCommandCount() - 1) = cmd;
}

// The fourteen variable lines a default object writes after its bindings, in this order. Both dead
// zones appear here, although ListVars leaves them out.
const std::string DefaultVars =
    "set inp_aiming \"1\"\r\n"
    "set inp_aiming_nload \"1\"\r\n"
    "set inp_invertx \"0\"\r\n"
    "set inp_inverty \"1\"\r\n"
    "set inp_joystick \"0\"\r\n"
    "set inp_lightgun \"0\"\r\n"
    "set inp_calibratelightgun \"0\"\r\n"
    "set inp_ffeedback \"0\"\r\n"
    "set inp_msmoothing \"0\"\r\n"
    "set inp_msensitivity \"20\"\r\n"
    "set inp_jsensitivity \"127\"\r\n"
    "set inp_jdeadz_x \"0\"\r\n"
    "set inp_jdeadz_y \"0\"\r\n"
    "set inp_slope \"1.000000\"\r\n";
}  // namespace

// Each case sets a value and reads back its clamped form: sensitivity 0 becomes 1 and 300 becomes
// 255. Names match regardless of case, and the non-number "x" reads as 1. A dead zone of -5
// becomes 0, a slope under 1 shows as 1.000000, and invertx keeps 7 rather than being forced to 0
// or 1.
TEST(InputSettings, VariablesAreClampedAsTheyAreSet)
{
    struct Case {
        const char* name;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"inp_msensitivity", "0", "1"},     {"inp_msensitivity", "300", "255"}, {"inp_msensitivity", "128", "128"},
        {"INP_JSENSITIVITY", "255", "255"}, {"inp_jsensitivity", "x", "1"},     {"inp_jdeadz_x", "-5", "0"},
        {"inp_jdeadz_y", "12", "12"},       {"inp_slope", "0.5", "1.000000"},   {"inp_slope", "2.25", "2.250000"},
        {"inp_invertx", "7", "7"},          {"inp_aiming", "0", "0"},           {"inp_msmoothing", "1", "1"},
    };
    YInputObjSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_TRUE(settings.SetVar(c.name, c.value));
        YString shown;
        EXPECT_TRUE(settings.GetVar(c.name, shown));
        EXPECT_STREQ(c.shown, shown);
    }
    // Setting inp_aiming leaves the vertical aiming field at its default of 0.
    EXPECT_EQ(0, settings.m_aimingY);
    YString untouched = "same";
    // Unknown names are refused both ways, and a failed GetVar leaves its output string as it was.
    EXPECT_FALSE(settings.SetVar("inp_unknown", "1"));
    EXPECT_FALSE(settings.GetVar("snd_enabled", untouched));
    EXPECT_STREQ("same", untouched);
}

// The list holds a heading entry plus twelve names, the fourteen variables less the two dead
// zones, with inp_slope last at index 12.
TEST(InputSettings, ListingLeavesOutTheDeadZones)
{
    YInputObjSettings settings;
    CArray<YString> names;
    EXPECT_TRUE(settings.ListVars(names));
    ASSERT_EQ(13, names.GetSize());
    EXPECT_STREQ("\n-- Input settings\n", names[0]);
    EXPECT_STREQ("inp_aiming", names[1]);
    EXPECT_STREQ("inp_slope", names[12]);
    for (int i = 0; i < names.GetSize(); ++i) EXPECT_EQ(nullptr, strstr(names[i], "deadz"));
}

// With no commands the script is only the heading, a blank line and the default variables.
TEST(InputSettings, ScriptOfEmptyTableHasOnlyTheVariables)
{
    YInputObjSettings settings;
    EXPECT_EQ("\r\n-- Input settings\r\n\r\n" + DefaultVars, WriteWith([&](CStdioFile& f) { settings.WriteScript(f); }));
}

// Each command gives one bind line per device, in the order key, mouse, joystick. Key 30 is "a",
// mouse 1 is "mouse2", joystick 3 is "joy4" and key 57 is "space". An unnamed command binds its
// joined parts, and a named one without parts binds its name. "boost" has parts and no device, so
// it is written as an alias. Key 250, mouse 9 and joystick 40 each come out as "Unrecognized".
TEST(InputSettings, ScriptWritesAliasesAndBindingsInTableOrder)
{
    YInputObjSettings settings;
    AddBinding(settings, Binding("forward", "Fly forward", 30, 1, -1));
    AddBinding(settings, Binding("", "Run and jump", 57, -1, 3, {"+run", "wait 200", "jump"}));
    AddBinding(settings, Binding("boost", "Boost", -1, -1, -1, {"+forward", "+run"}));
    AddBinding(settings, Binding("odd", "", 250, 9, 40));

    const std::string bindings =
        "bind a \"forward\" \"Fly forward\"\r\n"
        "bind mouse2 \"forward\" \"Fly forward\"\r\n"
        "bind space \"+run;wait 200;jump\" \"Run and jump\"\r\n"
        "bind joy4 \"+run;wait 200;jump\" \"Run and jump\"\r\n"
        "alias boost \"+forward;+run\" \"Boost\"\r\n"
        "bind Unrecognized \"odd\" \"\"\r\n"
        "bind Unrecognized \"odd\" \"\"\r\n"
        "bind Unrecognized \"odd\" \"\"\r\n";
    EXPECT_EQ("\r\n-- Input settings\r\n\r\n" + bindings + DefaultVars,
              WriteWith([&](CStdioFile& f) { settings.WriteScript(f); }));

    // The short form writes the same lines without the quoted description.
    const std::string shortForm =
        "bind a \"forward\"\r\n"
        "bind mouse2 \"forward\"\r\n"
        "bind space \"+run;wait 200;jump\"\r\n"
        "bind joy4 \"+run;wait 200;jump\"\r\n"
        "alias boost \"+forward;+run\"\r\n"
        "bind Unrecognized \"odd\"\r\n"
        "bind Unrecognized \"odd\"\r\n"
        "bind Unrecognized \"odd\"\r\n";
    EXPECT_EQ("\r\n-- Input settings\r\n\r\n" + shortForm + DefaultVars,
              WriteWith([&](CStdioFile& f) { settings.WriteScriptShort(f); }));
}

// The double quotes are dropped from the description, so `Fire"; quit; "` is written as `Fire;
// quit; ` inside one quoted field and cannot end it early to start a new command.
TEST(InputSettings, QuotesInBindingTextsCannotBreakTheirLine)
{
    YInputObjSettings settings;
    AddBinding(settings, Binding("fire", "Fire\"; quit; \"", 30, -1, -1));
    std::string text = WriteWith([&](CStdioFile& f) { settings.WriteScript(f); });
    EXPECT_NE(std::string::npos, text.find("bind a \"fire\" \"Fire; quit; \"\r\n"));
}

namespace {
// Every value differs from the defaults in DefaultVars, for example aiming 0 against 1 and
// sensitivity 99 against 20, so a field lost in a round trip shows up. The second command is
// unnamed, bound only to mouse button 0, of type OneShot with reserved 5.
void FillForArchive(YInputObjSettings& s)
{
    s.m_aiming = 0;
    s.m_aimingY = 3;
    s.m_invertX = 1;
    s.m_invertY = 0;
    s.m_joystick = 1;
    s.m_lightGun = 1;
    s.m_calibrateLightGun = 1;
    s.m_forceFeedback = 1;
    s.m_mouseSensitivity = 99;
    s.m_joySensitivity = 201;
    s.m_aimingNoLoad = 0;
    s.m_mouseSmoothing = 1;
    s.m_slope = 1.75f;
    s.m_deadZoneX = 17;
    s.m_deadZoneY = 23;
    AddBinding(s, Binding("forward", "Fly", 17, -1, 2));
    AddBinding(s, Binding("", "", -1, 0, -1, {"+run", "jump"}));
    s.GetCommand(1)->m_type = YInputObjCommand::OneShot;
    s.GetCommand(1)->m_reserved = 5;
}

// Compares two objects field by field, alias text through GetAliasText, and the dead zones only
// when deadZones is set.
void ExpectSameSettings(YInputObjSettings& a, YInputObjSettings& b, bool deadZones)
{
    EXPECT_EQ(a.m_aiming, b.m_aiming);
    EXPECT_EQ(a.m_aimingY, b.m_aimingY);
    EXPECT_EQ(a.m_invertX, b.m_invertX);
    EXPECT_EQ(a.m_invertY, b.m_invertY);
    EXPECT_EQ(a.m_joystick, b.m_joystick);
    EXPECT_EQ(a.m_lightGun, b.m_lightGun);
    EXPECT_EQ(a.m_calibrateLightGun, b.m_calibrateLightGun);
    EXPECT_EQ(a.m_forceFeedback, b.m_forceFeedback);
    EXPECT_EQ(a.m_mouseSensitivity, b.m_mouseSensitivity);
    EXPECT_EQ(a.m_joySensitivity, b.m_joySensitivity);
    EXPECT_EQ(a.m_aimingNoLoad, b.m_aimingNoLoad);
    EXPECT_EQ(a.m_mouseSmoothing, b.m_mouseSmoothing);
    EXPECT_FLOAT_EQ(a.m_slope, b.m_slope);
    if (deadZones) {
        EXPECT_EQ(a.m_deadZoneX, b.m_deadZoneX);
        EXPECT_EQ(a.m_deadZoneY, b.m_deadZoneY);
    }
    // ASSERT stops the test before the loop would index past the shorter table.
    ASSERT_EQ(a.GetCommandCount(), b.GetCommandCount());
    for (int i = 0; i < a.GetCommandCount(); ++i) {
        YInputObjCommand* x = a.GetCommand(i);
        YInputObjCommand* y = b.GetCommand(i);
        EXPECT_STREQ(x->m_name, y->m_name);
        EXPECT_STREQ(x->m_description, y->m_description);
        EXPECT_EQ(x->m_key, y->m_key);
        EXPECT_EQ(x->m_mouseButton, y->m_mouseButton);
        EXPECT_EQ(x->m_joyButton, y->m_joyButton);
        EXPECT_EQ(x->m_type, y->m_type);
        EXPECT_EQ(x->m_reserved, y->m_reserved);
        EXPECT_STREQ(x->GetAliasText(), y->GetAliasText());
    }
}
}  // namespace

// The loaded object starts with three stale commands, so a match with two proves loading replaces
// the table rather than adding to it.
TEST(InputSettings, ArchiveVersionTwoRoundTrips)
{
    YInputObjSettings saved;
    FillForArchive(saved);
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        saved.Serialize(ar);
        ar.Close();
    }
    // version, 8 words, 2 bytes, 3 words, count, two records, dead zones
    const ULONGLONG record1 = 4 + 7 + 4 + 3 + 5 * 4 + 4;
    // In this sum each string is a 4-byte length plus its characters: "forward" is 4 + 7 and "Fly"
    // is 4 + 3. The five words per record begin with key, mouse and joystick, and the last word is
    // the part count. Record two has two empty strings and the parts "+run" and "jump" at 4 + 4
    // each.
    const ULONGLONG record2 = 4 + 4 + 5 * 4 + 4 + (4 + 4) + (4 + 4);
    // The header is 4 + 32 + 2 + 12 + 4 = 54 bytes and the records are 42 and 48, so with the two
    // dead-zone words the expected length is 152.
    EXPECT_EQ(4 + 8 * 4 + 2 + 3 * 4 + 4 + record1 + record2 + 8, memory.GetLength());

    memory.SeekToBegin();
    YInputObjSettings loaded;
    AddBinding(loaded, Binding("old", "", 1, -1, -1, {"x", "y", "z"}));
    AddBinding(loaded, Binding("older", "", 2, -1, -1));
    AddBinding(loaded, Binding("oldest", "", 3, -1, -1));
    {
        CArchive ar(&memory, CArchive::load);
        loaded.Serialize(ar);
        ar.Close();
    }
    ExpectSameSettings(saved, loaded, true);
}

// A hand-written version-one archive with the same header and one record, ending at that record's
// zero part count with no dead zones after it.
TEST(InputSettings, ArchiveVersionOneKeepsTheDeadZones)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar << (LONG)1;
        for (LONG v : {0, 0, 1, 0, 1, 0, 0, 1}) ar << v;
        ar << (BYTE)50 << (BYTE)60;
        ar << (LONG)0 << (LONG)1 << 2.0f;
        ar << (LONG)1;
        ar << YString("fire") << YString("Fire!");
        ar << (LONG)29 << (LONG)-1 << (LONG)0 << (LONG)1 << (LONG)0;
        ar << (LONG)0;
        ar.Close();
    }
    memory.SeekToBegin();
    YInputObjSettings loaded;
    loaded.m_deadZoneX = 8;
    loaded.m_deadZoneY = 9;
    {
        CArchive ar(&memory, CArchive::load);
        loaded.Serialize(ar);
        ar.Close();
    }
    // Version one carries no dead zones, so the values set before loading, 8 and 9, survive.
    EXPECT_EQ(8, loaded.m_deadZoneX);
    EXPECT_EQ(9, loaded.m_deadZoneY);
    EXPECT_EQ(1, loaded.m_invertX);
    EXPECT_EQ(1, loaded.m_forceFeedback);
    EXPECT_EQ(50, loaded.m_mouseSensitivity);
    EXPECT_EQ(60, loaded.m_joySensitivity);
    EXPECT_FLOAT_EQ(2.0f, loaded.m_slope);
    ASSERT_EQ(1, loaded.GetCommandCount());
    EXPECT_STREQ("fire", loaded.GetCommand(0)->m_name);
    EXPECT_STREQ("Fire!", loaded.GetCommand(0)->m_description);
    EXPECT_EQ(29, loaded.GetCommand(0)->m_key);
    EXPECT_EQ(0, loaded.GetCommand(0)->m_joyButton);
}

// A valid version-two header followed by a count of -1 or 0x7FFFFFFF and no records. Serialize
// must end in a CArchiveException, which is caught by pointer and freed with Delete as MFC
// exceptions are.
TEST(InputSettings, ArchiveWithAHostileCountIsRefused)
{
    const LONG counts[] = {-1, 0x7FFFFFFF};
    for (LONG count : counts) {
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            ar << (LONG)2;
            for (int i = 0; i < 8; ++i) ar << (LONG)0;
            ar << (BYTE)1 << (BYTE)1 << (LONG)0 << (LONG)0 << 1.0f << count;
            ar.Close();
        }
        memory.SeekToBegin();
        YInputObjSettings loaded;
        bool thrown = false;
        try {
            CArchive ar(&memory, CArchive::load);
            loaded.Serialize(ar);
        } catch (CArchiveException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << count;
    }
}

// Assignment takes the bindings, flags, sensitivities, slope and dead zones. It leaves
// m_aimingNoLoad, m_mouseSmoothing and the axis slots at the copy's own values of 1, 0 and -1. The
// test copies the first two by hand so the remaining fields can be compared.
TEST(InputSettings, CopyTakesBindingsAndDeviceSettingsOnly)
{
    YInputObjSettings source;
    FillForArchive(source);
    source.SetAxisSlot(2, 7);
    YInputObjSettings copy;
    AddBinding(copy, Binding("stale", "", 5, -1, -1, {"a", "b"}));
    copy = source;
    EXPECT_EQ(1, copy.m_aimingNoLoad);
    EXPECT_EQ(0, copy.m_mouseSmoothing);
    EXPECT_EQ(-1, copy.m_axisSlots[2]);
    copy.m_aimingNoLoad = source.m_aimingNoLoad;
    copy.m_mouseSmoothing = source.m_mouseSmoothing;
    ExpectSameSettings(source, copy, true);
}

// SetAxisSlot returns the stored value for slots 0 to 7 and -1 for a slot outside that range.
// FindCommand ignores case and returns -1 for an empty or null name, and GetCommand past the end
// returns null.
TEST(InputSettings, AxisSlotsAndCommandLookUp)
{
    YInputObjSettings settings;
    EXPECT_EQ(4, settings.SetAxisSlot(0, 4));
    EXPECT_EQ(9, settings.SetAxisSlot(7, 9));
    EXPECT_EQ(-1, settings.SetAxisSlot(8, 1));
    EXPECT_EQ(-1, settings.SetAxisSlot(-1, 1));
    EXPECT_EQ(4, settings.m_axisSlots[0]);

    AddBinding(settings, Binding("Forward", "", 17, -1, -1));
    EXPECT_EQ(0, settings.FindCommand("forward"));
    EXPECT_EQ(-1, settings.FindCommand(""));
    EXPECT_EQ(-1, settings.FindCommand(nullptr));
    EXPECT_EQ(nullptr, settings.GetCommand(1));
}

// Script lines must stay within 254 characters plus the CR, which is the 255 getline leaves. A
// description that does not fit is shortened, so "quit" never appears and the 300-character one is
// cut after "ffff". The 261-character alias bound to "b" is left out entirely.
TEST(InputSettings, ScriptLinesStayShortEnoughToBeReadWhole)
{
    YInputObjSettings settings;
    std::string alias(100, 'a');  // two parts: 201 characters, written whole
    std::string description = std::string(150, ' ') + "; quit ";
    AddBinding(settings, Binding("", description.c_str(), 30, -1, -1, {alias.c_str(), alias.c_str()}));
    AddBinding(settings, Binding("fire", std::string(300, 'f').c_str(), 57, -1, -1));
    // Too long for any line even without its description: left out, not cut.
    std::string huge(130, 'h');
    AddBinding(settings, Binding("", "", 48, -1, -1, {huge.c_str(), huge.c_str()}));
    std::string text = WriteWith([&](CStdioFile& f) { settings.WriteScript(f); });
    EXPECT_NE(std::string::npos, text.find("bind a \"" + alias + ";" + alias + "\" \"   "));
    EXPECT_EQ(std::string::npos, text.find("bind b"));
    std::istringstream in(text);
    std::string line;
    int bindLines = 0;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 255u) << line;  // with its CR
        if (line.rfind("bind ", 0) == 0) ++bindLines;
    }
    EXPECT_EQ(2, bindLines);
    EXPECT_EQ(std::string::npos, text.find("quit"));
    EXPECT_NE(std::string::npos, text.find("bind space \"fire\" \"ffff"));
}

// A slope no float can hold would stop both axes for good: it takes the
// default, whether typed or read from an archive.
TEST(InputSettings, NonFiniteSlopeTakesTheDefault)
{
    // Infinities, NaNs and values beyond float range such as 1e39 all give 1.0, while 3e38 still
    // fits and is kept. The starting slope of 4.0 shows the result comes from SetVar and not from
    // the previous value.
    const struct {
        const char* value;
        float slope;
    } cases[] = {
        {"nan", 1.0f}, {"-nan", 1.0f}, {"inf", 1.0f},  {"-inf", 1.0f},       {"1e999", 1.0f},
        {"1e39", 1.0f}, {"-1e39", 1.0f}, {"3e38", 3e38f}, {"7.5", 7.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        YInputObjSettings settings;
        settings.m_slope = 4.0f;
        EXPECT_TRUE(settings.SetVar("inp_slope", c.value));
        EXPECT_FLOAT_EQ(c.slope, settings.m_slope);
    }
    // Slopes stored in an archive come back as 1.0 when they are not finite. 0.25 is also raised
    // to 1.0 on load, as values under 1 are when typed.
    for (float stored : {std::nanf(""), HUGE_VALF, -HUGE_VALF, 0.25f}) {
        SCOPED_TRACE(stored);
        YInputObjSettings saved;
        saved.m_slope = stored;
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            saved.Serialize(ar);
        }
        memory.SeekToBegin();
        YInputObjSettings loaded;
        CArchive ar(&memory, CArchive::load);
        loaded.Serialize(ar);
        EXPECT_FLOAT_EQ(1.0f, loaded.m_slope);
    }
}

// The one measure: a binding or alias that fits is written so that it reads
// back as it is, with or without its display name, and one that does not
// fit is never written as something else. Lines of 248 to 256 characters
// without the display name, with none, a short one and a long one.
TEST(InputSettings, ALineThatFitsIsWrittenWholeAndOneThatDoesNotIsNeverCut)
{
    const std::string shortName = "Turn", longName(240, 'n');
    for (const char* head : {"alias b250", "bind y"}) {
        for (size_t length = 248; length <= 256; ++length) {
            for (const std::string& description : {std::string(), shortName, longName}) {
                SCOPED_TRACE(std::string(head) + " " + std::to_string(length) + " " +
                             std::to_string(description.size()));
                // <head> "<command>" is `length` characters long.
                const std::string command(length - strlen(head) - 3, 'c');
                const std::string bare = std::string(head) + " \"" + command + "\"";
                ASSERT_EQ(length, bare.size());
                const std::string full = bare + " \"" + description + "\"";
                const bool fits = YInputObjSettings::FitsScriptLine(head, command.c_str(), description.c_str());
                // A line fits when the whole line with its description is at most 254 characters.
                // A line with an empty description also fits when the bare form is at most 254.
                EXPECT_EQ(full.size() <= 254 || (description.empty() && bare.size() <= 254), fits);

                YInputObjSettings settings;
                // The alias case uses the name "b250" with no device. The bind case uses key 21,
                // written as the "y" in its head.
                const bool alias = head[0] == 'a';
                AddBinding(settings, Binding(alias ? "b250" : "", description.c_str(), alias ? -1 : 21, -1, -1,
                                             {command.c_str()}));
                const std::string text = WriteWith([&](CStdioFile& f) { settings.WriteScript(f); });
                const size_t at = text.find(bare);
                // A command too long even without its description must leave no line with that
                // head at all.
                if (bare.size() > 254) {
                    EXPECT_EQ(std::string::npos, text.find(std::string(head) + " ")) << "nothing of it";
                    continue;
                }
                // Whatever its display name, the command is written whole.
                ASSERT_NE(std::string::npos, at);
                const std::string line = text.substr(at, text.find("\r\n", at) - at);
                EXPECT_LE(line.size(), 254u);
                // A line that fits is written as its full form, or bare when the description is
                // empty. One that does not fit must not appear as the full line, which means its
                // description is shortened or dropped.
                if (fits) EXPECT_TRUE(line == full || (description.empty() && line == bare)) << line;
                else EXPECT_NE(full, line);
            }
        }
    }
}
