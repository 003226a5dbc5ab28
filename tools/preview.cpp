// Running a built reader from a temporary folder and removing it afterwards.
#include "tools/preview.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/file_io.h"
#include "tools/signal_cleanup.h"

namespace builder {
namespace {

// Writes the program into a freshly made folder, runs it in a child process and takes both away
// again. Folder and program are each created and registered for signal cleanup while break signals
// are blocked, and forgotten only after their removal. The folder descriptors stay open until
// then, because the cleanup slots name their entries relative to them.
constexpr char ProgramName[] = "reader";

// Runs the program at `path` as the terminal's foreground job and waits. The
// terminal sends Ctrl-C to the reader and the builder alike: the reader acts
// on it, and the builder waits on to clean up.
int RunAndWait(const std::string& path, std::string& error) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction oldInterrupt {};
    struct sigaction oldQuit {};
    // Ignoring starts before the fork, so a Ctrl-C early in the reader's life cannot end the
    // builder.
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal stays ignored across exec, so without this reset the reader would
        // start with Ctrl-C switched off.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        const char message[] = "docreader-build: cannot run the preview\n";
        if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
            _exit(127);
        }
        _exit(127);
    }
    int status = 0;
    pid_t waited = -1;
    if (child > 0) {
        do {
            waited = waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
    } else {
        error = std::string("cannot start it: ") + std::strerror(errno);
    }
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    if (waited < 0) {
        return -1;
    }
    // A reader ended by SIGTERM (15) gives 143; a failed exec gives the child's 127 with `error`
    // left empty.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

int RunPreview(const std::vector<uint8_t>& program, std::string& error) {
    const char* temporaryRoot = std::getenv("TMPDIR");
    const std::string root =
        temporaryRoot != nullptr && *temporaryRoot != 0 ? temporaryRoot : "/tmp";
    std::string folder = root + "/docreader-preview.XXXXXX";
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        error = "cannot open the temporary folder " + root + ": " + std::strerror(errno);
        return -1;
    }
    InstallSignalCleanup();
    BlockBreakSignals();
    const bool made = mkdtemp(folder.data()) != nullptr;
    // Kept at once, since the calls before the message is built may change errno.
    const int saved = errno;
    // With root /tmp, substr(5) leaves the bare folder name, which unlinkat resolves against
    // rootFd.
    const int folderSlot =
        made ? RemoveOnSignal(rootFd, folder.substr(root.size() + 1).c_str(), true) : -1;
    UnblockBreakSignals();
    if (!made) {
        error = "cannot make a folder in " + root + ": " + std::strerror(saved);
        close(rootFd);
        return -1;
    }
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int status = -1;
    if (folderFd < 0) {
        error = "cannot open " + folder + ": " + std::strerror(errno);
    } else {
        BlockBreakSignals();
        const int fd = openat(folderFd, ProgramName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
        const int programSlot = fd >= 0 ? RemoveOnSignal(folderFd, ProgramName, false) : -1;
        UnblockBreakSignals();
        if (fd < 0 || !WriteAll(fd, program)) {
            error = "cannot write the reader into " + folder + ": " + std::strerror(errno);
        }
        // Closed before the run, as Linux refuses to execute a file still open for writing; an
        // earlier error keeps its message.
        if (fd >= 0 && close(fd) != 0 && error.empty()) {
            error = "cannot write the reader into " + folder + ": " + std::strerror(errno);
        }
        if (error.empty()) {
            status = RunAndWait(folder + "/" + ProgramName, error);
        }
        // Removed first, forgotten second: a signal in between merely repeats an unlink that
        // fails, while the reverse order could leave the file behind.
        unlinkat(folderFd, ProgramName, 0);
        Forget(programSlot);
        close(folderFd);
    }
    unlinkat(rootFd, folder.substr(root.size() + 1).c_str(), AT_REMOVEDIR);
    Forget(folderSlot);
    close(rootFd);
    return status;
}

}  // namespace builder
