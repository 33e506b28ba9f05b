#pragma once
// The command lines the input layer sent to the console, in order.
#include <string>
#include <vector>

inline std::vector<std::string>& Sent()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void Record(const char* line) { Sent().push_back(line); }
