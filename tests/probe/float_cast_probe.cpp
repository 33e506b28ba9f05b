// Casts its argument, read as a float, to int and prints it: built like the
// game's libraries, so that a sanitized tree reports a value no int holds.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    volatile float value = std::strtof(argv[1], nullptr);
    const int cast = static_cast<int>(value);
    std::printf("%d\n", cast);
    return 0;
}
