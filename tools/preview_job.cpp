// Running a preview's program beside the builder: the ending signals passed
// on, the stops shared, and a failed start told apart from the program's own
// exit status.
#include "tools/preview_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace builder {
namespace {

// The signals that end a program and that the builder passes on: the
// program gives the terminal back before it ends, and the builder, which
// waits for that, removes the temporary folder after it.
const int PassedOn[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int PassedOnCount = sizeof PassedOn / sizeof PassedOn[0];

// The program's process id while it runs, for the handler.
volatile sig_atomic_t Running = 0;

void PassOn(int signal) {
    const pid_t program = Running;
    if (program > 0) {
        kill(program, signal);
    }
}

// The builder's own handling of the signals, put back when the program ends
// and in the program before it starts.
struct SavedSignals {
    struct sigaction PassedOn[PassedOnCount];
    struct sigaction Quit;
};

void HandleWhileRunning(SavedSignals& saved) {
    struct sigaction pass {};
    pass.sa_handler = PassOn;
    sigemptyset(&pass.sa_mask);
    pass.sa_flags = SA_RESTART;
    for (int i = 0; i < PassedOnCount; ++i) {
        sigaction(PassedOn[i], nullptr, &saved.PassedOn[i]);
        if (saved.PassedOn[i].sa_handler != SIG_IGN) {
            sigaction(PassedOn[i], &pass, nullptr);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGQUIT, &ignore, &saved.Quit);
}

void PutBack(const SavedSignals& saved) {
    for (int i = 0; i < PassedOnCount; ++i) {
        sigaction(PassedOn[i], &saved.PassedOn[i], nullptr);
    }
    sigaction(SIGQUIT, &saved.Quit, nullptr);
}

sigset_t PassedOnSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : PassedOn) {
        sigaddset(&set, s);
    }
    return set;
}

// In the new process: the signals as the program would find them had the
// builder not been there (not its cleanup handler, which would remove the
// preview's files), then the program. On failure the cause goes to the
// parent through `report`.
[[noreturn]] void StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                               const SavedSignals& saved, const sigset_t& mask, int report) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int i = 0; i < PassedOnCount; ++i) {
        sigaction(PassedOn[i],
                  saved.PassedOn[i].sa_handler == SIG_IGN ? &saved.PassedOn[i] : &standard,
                  nullptr);
    }
    sigaction(SIGQUIT, saved.Quit.sa_handler == SIG_IGN ? &saved.Quit : &standard, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    const int cause = errno;
    if (write(report, &cause, sizeof cause) < 0) {
        _exit(127);
    }
    _exit(127);
}

// The program has stopped: Ctrl-Z in it, a stop signal sent to it, or a
// terminal it may not use now. The builder stops with the same signal, so
// that the shell sees its job stop and takes the terminal back. When the
// builder goes on (fg sends SIGCONT to the whole job, kill -CONT perhaps to
// the builder alone) it continues the program.
void StopAlong(pid_t program, int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    // A stop signal the builder was started with ignored would not stop it.
    raise(current.sa_handler == SIG_DFL ? signal : SIGSTOP);
    kill(program, SIGCONT);
}

// Waits for the program to end, stopping along with it. Its status, or -1.
int WaitForEnd(pid_t program) {
    int status = 0;
    for (;;) {
        if (waitpid(program, &status, WUNTRACED) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (!WIFSTOPPED(status)) {
            break;
        }
        StopAlong(program, WSTOPSIG(status));
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The cause the new process reported, or 0 once the program runs (the
// report's end closes on exec).
int StartFailure(int report) {
    int cause = 0;
    ssize_t got = 0;
    do {
        got = read(report, &cause, sizeof cause);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof cause) ? cause : 0;
}

}  // namespace

int RunAsJob(const std::string& path, const std::vector<std::string>& arguments, int& failure) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        failure = errno;
        return -1;
    }
    SavedSignals saved;
    // Blocked until Running names the program, so that no signal is passed
    // on to nobody, nor lost.
    const sigset_t passedOn = PassedOnSet();
    sigset_t mask;
    sigprocmask(SIG_BLOCK, &passedOn, &mask);
    HandleWhileRunning(saved);
    const pid_t program = fork();
    if (program == 0) {
        close(report[0]);
        StartProgram(path, arguments, saved, mask, report[1]);
    }
    const int forkCause = errno;
    close(report[1]);
    if (program > 0) {
        Running = program;
    }
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    int status = -1;
    if (program < 0) {
        failure = forkCause;
    } else if (const int cause = StartFailure(report[0]); cause != 0) {
        while (waitpid(program, nullptr, 0) < 0 && errno == EINTR) {
        }
        failure = cause;
    } else {
        status = WaitForEnd(program);
        failure = status < 0 ? errno : 0;
    }
    close(report[0]);
    sigprocmask(SIG_BLOCK, &passedOn, nullptr);
    Running = 0;
    PutBack(saved);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    return status;
}

}  // namespace builder
