#pragma once
// The programs a test runs, and whether they are built with the sanitizers.
// The test code may be compiled once for two build trees (the sanitized tree
// links the plain tree's test objects): the tree's ctest entries name its own
// programs in the environment, over the paths compiled in.
#include <cstdlib>
#include <string>

namespace built_programs {

// The program named by the environment variable `name`, else the path the
// build compiled in.
inline std::string Path(const char* name, const char* compiled)
{
    const char* set = std::getenv(name);
    return set && *set ? set : compiled;
}

// True when the programs run are the sanitized tree's.
inline bool Sanitized()
{
    const char* set = std::getenv("RCV_PROGRAM_SANITIZED");
    return set && std::string(set) == "1";
}

// Time limits grow with the sanitized programs' slower pace.
inline int TimeScale()
{
    return Sanitized() ? 5 : 1;
}

}  // namespace built_programs
