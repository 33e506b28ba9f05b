// The game's command interpreter: control verbs, aliases, console commands,
// cheats, and command files.
#pragma once

#include "foundation/YInterpreter.h"

class YCommandInterpreter : public YInterpreter {
public:
    // Command files running inside each other stop at this depth.
    enum { MaxFileDepth = 8 };
    // One outermost command file runs at most this many files in all: six
    // lines running their own file would otherwise run 6^8 files.
    enum { MaxFilesPerRun = 64 };
    // Command files are read in pieces of at most 255 characters, joined
    // into whole lines; a line longer than MaxFileLine is not run at all.
    enum { FileLineBuffer = 256, MaxFileLine = 65536 };
    // No command file, "config.cfg" among them, is near this long: a longer
    // one, or one that is no regular file, is refused.
    enum { MaxFileBytes = 16 * 1024 * 1024 };

    YCommandInterpreter();

    bool ExecuteCommand(const YString& line, YString* output) override;
    // The engine's switch list: typing a switch's name flips it.
    bool FindSwitch(const char* name) override;
    // Runs a command line whose last command gets text as one more argument,
    // taken whole whatever it holds (blanks, ";", quotes).
    bool ExecuteCommandWithText(const YString& line, const YString& text, YString* output);
    // Runs a command file line by line; false only when it cannot be run.
    // kind names the file in a refusal ("Command file"); null: not said here.
    virtual bool ExecFile(const YString& fileName, YString* output, bool show, const char* kind = "Command file");

    // The console command table.
    static const YCommandRow Commands[];

    bool m_escapeRequest;

private:
    bool Execute(const YString& line, const YString* text, YString* output);
    bool RunPiece(const YString& line, const YString& piece, const YString* text, YString* output);
    bool RunVerb(const char* word);

    int m_fileDepth;
    int m_filesThisRun;
};
