// A layout expression split at blanks as it is read. Each resolver call owns
// its own copy and position, so resolvers may call resolvers.
#pragma once

#include <vector>

class YLayoutWords {
public:
    explicit YLayoutWords(const char* text);

    // The first word, or null when the text holds none.
    const char* First();
    // The first word without its leading '-', whose presence makes `sign` -1
    // (else 1); null when the text holds none.
    const char* Head(int& sign);
    // The next word, or null.
    const char* Next();
    // The text after the last word read and its blank.
    const char* Rest() const { return m_save ? m_save : ""; }

private:
    std::vector<char> m_copy;
    char* m_save = nullptr;
};
