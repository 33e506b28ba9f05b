#pragma once
// How a piece of work grows with its size, measured against itself: the
// same work at a small size is the linear reference. The work is counted,
// never timed: the instructions it executes, as callgrind counts them, so
// that neither a loaded nor a slower machine changes the figure.
//
// The test runs as usual; each comparison it makes runs the same test again
// under callgrind in a child process, up to that comparison, where the two
// pieces of work are counted alone and the child stops. Under the
// sanitizers (which valgrind cannot run beside) nothing is counted: the
// ratio is NaN, and Below says so and passes.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace work_growth {

// Set in the child: the folder its counts are written to, and which of the
// test's comparisons it counts.
constexpr const char* kChildFolder = "RCV_WORK_COUNT_DIR";
constexpr const char* kChildComparison = "RCV_WORK_COUNT_AT";

inline bool InChild() { return getenv(kChildFolder) != nullptr && RUNNING_ON_VALGRIND; }

// Not in a sanitized program (its runtime is linked in, whatever the tests'
// own objects were compiled with).
inline bool Countable() { return dlsym(RTLD_DEFAULT, "__asan_init") == nullptr; }

// Thrown in the child once its comparison is counted: the rest of the test
// is not its business, and the fixture still tidies up.
struct Counted {};

// The comparisons of the test under way, in the order it makes them.
struct Comparisons {
    std::string test;
    int next = 0;
};

inline Comparisons& TheComparisons()
{
    static Comparisons comparisons;
    return comparisons;
}

inline std::string CurrentTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// "totals: N" of one callgrind dump.
inline double Totals(const std::string& path)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0) return std::strtod(line.c_str() + 7, nullptr);
    return std::numeric_limits<double>::quiet_NaN();
}

// Runs this test again under callgrind, up to its comparison number `at`,
// and reads that comparison's two counts; a failure says why.
inline ::testing::AssertionResult CountInChild(int at, double counts[2])
{
    char folder[] = "/tmp/rcv-work-XXXXXX";
    if (!mkdtemp(folder)) return ::testing::AssertionFailure() << "no folder for the counts";
    const std::string dir = folder, out = dir + "/work.out", log = dir + "/log";
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return ::testing::AssertionFailure() << "no path to this program";
    self[length] = '\0';
    const std::string outFile = "--callgrind-out-file=" + out, filter = "--gtest_filter=" + CurrentTest();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kChildFolder, dir.c_str(), 1);
        // The one test the filter names, whatever shard this one is.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        setenv(kChildComparison, std::to_string(at).c_str(), 1);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execlp("valgrind", "valgrind", "--tool=callgrind", "--instr-atstart=no", outFile.c_str(), self,
               filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) status = -1;
    int found = 0;
    for (int dump = 1; dump <= 2; ++dump) {
        const std::string path = out + "." + std::to_string(dump);
        if (access(path.c_str(), F_OK) != 0) break;
        counts[found++] = Totals(path);
        unlink(path.c_str());
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    unlink(out.c_str());
    unlink(log.c_str());
    rmdir(folder);
    if (found == 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (WIFEXITED(status) && WEXITSTATUS(status) == 127
                                                 ? "valgrind is missing (scripts/deps.sh installs it): "
                                                 : "the counting run gave no counts: ")
                                         << all.substr(all.size() > 3000 ? all.size() - 3000 : 0);
}

// The instructions a() executes over those b() executes. Both are run here
// either way, a first, so that what they leave behind is there for the test.
template <class A, class B>
double Compare(A a, B b)
{
    Comparisons& comparisons = TheComparisons();
    const std::string test = CurrentTest();
    if (comparisons.test != test) comparisons = Comparisons{test, 0};
    const int at = comparisons.next++;
    if (InChild()) {
        if (at != std::atoi(getenv(kChildComparison))) {
            a();
            b();
            return 1;
        }
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        a();
        CALLGRIND_DUMP_STATS_AT("a");
        b();
        CALLGRIND_DUMP_STATS_AT("b");
        CALLGRIND_STOP_INSTRUMENTATION;
        throw Counted();
    }
    a();
    b();
    if (!Countable()) return std::numeric_limits<double>::quiet_NaN();
    double counts[2] = {0, 0};
    const ::testing::AssertionResult counted = CountInChild(at, counts);
    if (!counted) {
        ADD_FAILURE() << "no count of this work: " << counted.message();
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::printf("instructions: %.0f against %.0f\n", counts[0], counts[1]);
    return counts[0] / counts[1];
}

// run(large)'s work over run(small)'s. Linear work gives about large /
// small; a walk of everything per element its square.
template <class Run>
double Ratio(Run run, int small, int large)
{
    return Compare([&] { run(large); }, [&] { run(small); });
}

// ratio < bound, or nothing counted here (said, not failed).
inline ::testing::AssertionResult Below(double ratio, double bound)
{
    if (std::isnan(ratio) && !Countable()) {
        std::printf("work not counted under the sanitizers: the plain tree counts it\n");
        return ::testing::AssertionSuccess();
    }
    std::printf("the work grew %.3g times (below %g wanted)\n", ratio, bound);
    if (ratio < bound) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the work grew " << ratio << " times, at most " << bound << " allowed";
}

}  // namespace work_growth
