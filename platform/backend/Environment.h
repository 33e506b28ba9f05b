// The environment variables that drive the platform layer (and nothing
// else reads): the backend, frame dumps and forced failures.
#pragma once

#include <string>

namespace platform {
struct Environment {
    // RCV_BACKEND: "headless" or "sdl" (the default).
    static std::string BackendName();
    // RCV_FRAME_DUMP: folder for headless frame dumps, empty when unset.
    static std::string FrameDumpFolder();
    // RCV_FRAME_DUMP_EVERY: dump every Nth frame (1 when unset or invalid).
    static int FrameDumpEvery();
    // RCV_DRAW_EVERY: headless, draw only every Nth frame (0: none); the
    // others are counted and presented undrawn. 1 when unset or invalid.
    static int DrawEvery();
    // RCV_FIXED_STEP_MS: milliseconds the clock advances per frame, 0 when unset.
    static int FixedStepMs();
    // RCV_MAX_FRAMES: frames after which the window closes, 0 when unset.
    static long MaxFrames();
    // RCV_AUDIO_DUMP: headless, the file the mixed audio is written to (as a
    // wave file) when the output closes; empty when unset.
    static std::string AudioDumpFile();
    // RCV_INPUT_SCRIPT: the headless backend's file of timed input events, empty when unset.
    static std::string InputScript();
    // RCV_SEED: true and the seed when set to a number.
    static bool Seed(unsigned int& seed);
    // RCV_DATE=YYYY-MM-DD or YYYY-MM-DDTHH:MM: true and the date when set to
    // a valid one; hour is -1 (minute 0) when no time of day is given.
    static bool Date(int& year, int& month, int& day, int& hour, int& minute);
    // RCV_ROUND_DIGEST: the file a round's digest lines are appended to
    // (one each game second), empty when unset.
    static std::string RoundDigestFile();
    // RCV_FILE_DIALOG=path;path;...: the headless file dialog's answers, in order.
    static std::string FileDialogAnswers();
    // RCV_FORCE=a,b,...: true when the named failure is forced. Read afresh
    // on each call, so tests can change it between cases.
    static bool Forced(const char* name);
    // RCV_WRITE_PAUSE=step:MS,...: the milliseconds a whole write waits at
    // that step ("made": its temporary file made, before it is locked;
    // "synced": synced, before its rename), 0 when not named.  Read afresh
    // on each call.
    static int WritePauseMs(const char* step);
};
}  // namespace platform
