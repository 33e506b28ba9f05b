// Runs a call that could wait forever (an open of a pipe, a lock) in a
// child process with a deadline: a hang fails the case within seconds,
// naming the call, long before the test's own timeout.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {
// How long a call run in a child may take before it is taken to wait
// forever: a hang fails the case with the call's name, long before the
// test's own timeout.
const int kDeadlineSeconds = 10;

// Runs body in a child process; true and its answer when it returned in
// time, else the child is killed and the case fails, naming the call.
bool ReturnsInTime(const std::string& call, const std::function<int()>& body, int* answer)
{
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe for " << call;
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int value = body();
        (void)!write(fds[1], &value, sizeof value);
        _exit(0);
    }
    close(fds[1]);
    bool answered = false;
    if (pid > 0) {
        pollfd ready = {fds[0], POLLIN, 0};
        int polled;
        do polled = poll(&ready, 1, kDeadlineSeconds * 1000);
        while (polled < 0 && errno == EINTR);
        answered = polled == 1 && read(fds[0], answer, sizeof *answer) == sizeof *answer;
        if (!answered) kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    if (!answered) ADD_FAILURE() << call << " had not returned after " << kDeadlineSeconds << " s: it waits";
    return answered;
}
}  // namespace
