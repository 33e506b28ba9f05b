// Every file the game reads by name opens through here: a pipe or a device
// would block or never end, and a file far larger than what it should hold
// would stall the game, so only a regular file within its limit opens, and
// the open never waits.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace platform {
struct ReadableFile {
    int fd = -1;          // open for reading, or -1
    int64_t size = 0;     // its size when opened
    int error = 0;        // the errno of an open that failed (ENOENT: no such file)
    std::string refusal;  // why a file that is there was refused; empty when not refused
    std::string host;     // the host path
    struct stat status {};  // what fstat said of it, refused or not
};

// Opens the game path name for reading when it is a regular file of at most
// limit bytes; anything else is refused, its descriptor closed.
ReadableFile OpenReadable(const char* name, int64_t limit);

// Why a file that is there cannot be read: its refusal ("is too large
// (...)"), or the open's failure ("is not readable (permission denied)");
// empty when it reads, or when nothing is there.
std::string WhyUnreadable(const char* name, int64_t limit);

// The message of a refusal, or of a file there that did not open (a folder,
// no right to read it): "<kind> <host path> <why>.".
std::string RefusalMessage(const char* kind, const ReadableFile& file);
// Says a refusal, or a file there that did not open, in that message, once
// for each file and reason; nothing when kind is null (the caller says it).
void SayRefused(const char* kind, const ReadableFile& file);

// OpenReadable, a refusal said: the descriptor, or -1 with errno ENOENT for
// a refused file (what follows is what a missing one gets), else the open's
// own error.  size, when given, gets the file's size.
int OpenReadableSaid(const char* name, int64_t limit, const char* kind, int64_t* size = nullptr);
}  // namespace platform
