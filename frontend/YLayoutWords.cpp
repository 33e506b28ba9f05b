/*
 * Splits a private, terminated copy of the text at blanks with strtok_r, so the caller's string is
 * untouched and each instance keeps its own position. Runs of blanks are skipped. First or Head
 * must come before Next.
 */
#include "frontend/YLayoutWords.h"

#include <cstring>

YLayoutWords::YLayoutWords(const char* text)
{
    if (!text) text = "";
    // The + 1 also copies the terminator that strtok_r stops at.
    m_copy.assign(text, text + strlen(text) + 1);
}

const char* YLayoutWords::First() { return strtok_r(m_copy.data(), " ", &m_save); }

const char* YLayoutWords::Head(int& sign)
{
    sign = 1;
    const char* word = First();
    if (word && *word == '-') {
        sign = -1;
        ++word;
    }
    return word;
}

const char* YLayoutWords::Next() { return strtok_r(nullptr, " ", &m_save); }
