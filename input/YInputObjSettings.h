// Input settings: the "inp_" values, the binding table and the axis roles.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/YString.h"
#include "input/YInputObjCommand.h"
#include "platform/mfc.h"

class YInputObjSettings : public CObject {
    DECLARE_SERIAL(YInputObjSettings)
public:
    enum { FormatVersion = 2, AxisSlots = 8 };
    // Command files are read 255 characters at a time: a longer line would
    // run its tail as a command of its own.
    enum { LongestScriptLine = 254 };

    YInputObjSettings();
    YInputObjSettings(const YInputObjSettings&) = delete;
    YInputObjSettings& operator=(const YInputObjSettings& other);

    void Serialize(CArchive& ar) override;
    // The "config.cfg" section, with display names.
    virtual void WriteScript(CStdioFile& file);
    // The same section without display names.
    virtual void WriteScriptShort(CStdioFile& file);
    // The line a binding or alias is saved as: <head> "<command>"
    // "<description>", or <head> "<command>" without a description. A
    // description that does not fit is shortened, and left out when even
    // its quotes do not fit. Empty when the command itself does not fit.
    // `whole` tells whether the line keeps the command and the description
    // as they are.
    static YString ScriptLine(const YString& head, const char* command, const char* description,
                              bool withDescription = true, bool* whole = nullptr);
    // Whether that line reads back as the binding or alias it was made from:
    // the one measure the console refuses a binding or alias by.
    static bool FitsScriptLine(const YString& head, const char* command, const char* description);

    bool SetVar(const YString& name, const YString& value, bool flag = false);
    bool GetVar(const YString& name, YString& value, bool flag = false);
    bool ListVars(CArray<YString>& names, bool flag = false);
    int SetAxisSlot(int slot, int index);

    // The binding table.
    int GetCommandCount() const { return m_commands.GetSize(); }
    // The record, open to any change: the look-ups by name and by input are
    // made again at the next search.
    YInputObjCommand* GetCommand(int index);
    YInputObjCommand* GetCommandByName(const char* name);
    // The record, to be read: the look-ups stay as they are.
    const YInputObjCommand* GetCommand(int index) const { return Record(index); }
    const YInputObjCommand* GetCommandByName(const char* name) const { return Record(FindCommand(name)); }
    void SetCommandCount(int count);
    // First binding of that name (case-insensitive); -1 for none or an empty name.
    int FindCommand(const char* name) const;
    // First binding holding the key, the mouse button or the joystick button;
    // a value of -1 matches nothing.
    int FindCommandByCode(int key, int mouseButton, int joyButton) const;
    // Adds or updates a binding and returns its index. An input of -1 (or a
    // negative button) leaves that input as it is; a given input is taken
    // away from every other binding.
    int SetCommand(const char* name, const char* description, int type, int key, int mouseButton, int joyButton);
    // Takes the inputs away from every binding but the spared one; a nameless
    // binding left without inputs is removed. Returns the spared binding's
    // index after the removals.
    int ClearBinding(int key, int mouseButton, int joyButton, int sparedIndex);

    // Alias parts. SetAlias refuses a part that would run its own binding
    // again, directly or through up to ten levels of other aliases.
    bool SetAlias(int index, const YString& text);
    void ClearAlias(int index);
    int GetAliasPartCount(int index);
    YString GetAliasPart(int index, int part);
    YString GetAliasText(int index);
    // The binding a part runs when it is executed: the binding named by the
    // whole part, else the alias named by its first word without a "+";
    // -1 for none.
    int FindPartTarget(const YString& part) const;
    // Names of the bindings with no input, each followed by a blank.
    YString ListUnbound();

    int32_t m_aiming;
    int32_t m_aimingY;  // set with "inp_aiming"
    int32_t m_aimingNoLoad;
    int32_t m_invertX;
    int32_t m_invertY;
    int32_t m_lightGun;
    int32_t m_calibrateLightGun;
    int32_t m_joystick;
    int32_t m_forceFeedback;
    float m_slope;
    int32_t m_mouseSmoothing;
    uint8_t m_mouseSensitivity;
    uint8_t m_joySensitivity;
    int32_t m_deadZoneX;
    int32_t m_deadZoneY;
    int32_t m_axisSlots[AxisSlots];

private:
    // The manager changes only the press state of the records it fetches,
    // which no look-up depends on.
    friend class YInputObj;
    YInputObjCommand* Record(int index);
    const YInputObjCommand* Record(int index) const;

    // Look-ups beside the table, so that a table of many thousand bindings
    // is searched without a walk: the first record of each name (lower
    // case), and the records holding an input, in table order.
    void MarkLookupsStale() { m_lookupsStale = true; }
    void MakeLookups() const;
    void NoteBound(int index);
    void NoteRemoved(int index);

    bool IsCycle(int from, int target, int depth) const;
    void WriteBindings(CStdioFile& file, bool withDescriptions);
    void WriteVars(CStdioFile& file);

    CArray<YInputObjCommand> m_commands;
    mutable std::unordered_map<std::string, int> m_firstByName;
    mutable std::vector<int> m_bound;
    mutable bool m_lookupsStale = true;
};
