// libFuzzer target for files opened for reading only, which are read ahead
// in large pieces: the input's first bytes are a list of reads and seeks,
// the rest the file.  Every read, position and length must match what the
// same steps give over a plain copy of the bytes in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/fuzz/FuzzFolder.h"
#include "platform/mfc.h"

namespace {
const char kFile[] = "read_ahead.bin";

struct Step {
    uint8_t kind;  // 0..2 a read of a small, middling or large count, 3..5 a seek from begin, current, end
    int32_t value;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterOwnFolder("file_read_ahead");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t steps = std::min<size_t>(data[0], (size - 1) / 5);
    std::vector<Step> list(steps);
    for (size_t i = 0; i < steps; ++i) {
        const uint8_t* p = data + 1 + i * 5;
        list[i].kind = p[0] % 6;
        std::memcpy(&list[i].value, p + 1, 4);
    }
    // The file: the rest of the input, repeated to reach past the read-ahead.
    const uint8_t* body = data + 1 + steps * 5;
    const size_t bodySize = size - 1 - steps * 5;
    std::string bytes(reinterpret_cast<const char*>(body), bodySize);
    if (!bytes.empty() && (data[0] & 1))
        while (bytes.size() < 3 * 65536) bytes += bytes;
    std::ofstream(kFile, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    CFile file;
    if (!file.Open(kFile, CFile::modeRead | CFile::typeBinary)) abort();
    if (file.GetLength() != bytes.size()) abort();
    long long position = 0;  // what the plain copy says
    std::vector<char> got, want;
    for (const Step& s : list) {
        if (s.kind < 3) {
            const UINT counts[] = {UINT(s.value & 0x3FF), UINT(s.value & 0x1FFFF), UINT(s.value & 0x7FFFF)};
            const UINT count = counts[s.kind];
            got.assign(count, 0);
            const UINT n = file.Read(got.data(), count);
            const long long left = position < (long long)bytes.size() ? (long long)bytes.size() - position : 0;
            const UINT expected = UINT(std::min<long long>(count, left));
            if (n != expected) abort();
            if (n && std::memcmp(got.data(), bytes.data() + position, n) != 0) abort();
            position += n;
        } else {
            const UINT from = s.kind == 3 ? CFile::begin : s.kind == 4 ? CFile::current : CFile::end;
            const long long base = from == CFile::begin ? 0 : from == CFile::current ? position : (long long)bytes.size();
            const long long target = base + s.value;
            try {
                const LONG at = file.Seek(s.value, from);
                if (target < 0 || target > 0x7FFFFFFFLL || at != target) abort();
                position = target;
            } catch (CFileException* e) {
                e->Delete();
                if (target >= 0 && target <= 0x7FFFFFFFLL) abort();
            }
        }
        if (file.GetPosition() != DWORD(position)) abort();
    }
    file.Close();
    return 0;
}
