#pragma once
// RCV_UPDATE_GOLDEN=1 writes a test's golden files anew instead of comparing
// with them. A test that wrote one ends skipped, naming the file, so that an
// update run never passes by comparing a file with itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace golden_update {

inline bool Active() { return std::getenv("RCV_UPDATE_GOLDEN") != nullptr; }

}  // namespace golden_update

// Ends the test as skipped when goldens were written: call it last.
#define SKIP_IF_GOLDEN_WRITTEN(path)                                                                     \
    do {                                                                                                 \
        if (golden_update::Active())                                                                     \
            GTEST_SKIP() << "wrote the golden " << (path) << ": run without RCV_UPDATE_GOLDEN to compare"; \
    } while (0)
