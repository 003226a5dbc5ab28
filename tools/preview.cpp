// Running a built reader from a temporary folder and removing it afterwards:
// in this terminal, or a DOS reader in DOSBox.
#include "tools/preview.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "tools/file_io.h"
#include "tools/preview_job.h"
#include "tools/signal_cleanup.h"

namespace builder {
namespace {

constexpr char ProgramName[] = "reader";
constexpr char DosProgramName[] = "READER.COM";
// The name a preview's reader runs under: its messages (a terminal it cannot
// use, say) then name the program the user ran, not the temporary file.
constexpr char ShownName[] = "docreader-build";

// DOS, like DOSBox, knows a program of its own by the name's ending.
bool IsDosProgram(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ending == ".com";
}

// The program `name` as the shell would find it in PATH, or "".
std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    while (from <= folders.size()) {
        size_t colon = folders.find(':', from);
        if (colon == std::string::npos) {
            colon = folders.size();
        }
        const std::string folder = folders.substr(from, colon - from);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat about {};
        if (stat(candidate.c_str(), &about) == 0 && S_ISREG(about.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        from = colon + 1;
    }
    return "";
}

// Why a preview of `reader` cannot start here, or "" when it can.
std::string CannotStart(const std::string& reader, bool dos, std::string& dosbox) {
    if (dos) {
        dosbox = FindInPath("dosbox");
        return dosbox.empty() ? "the preview cannot run " + reader +
                                    ": it is a DOS program, which runs in DOSBox, and there is "
                                    "no dosbox in PATH; install DOSBox, or preview with a "
                                    "reader for this system"
                              : "";
    }
    for (const auto& [fd, name] : {std::pair{STDIN_FILENO, "input"}, {STDOUT_FILENO, "output"}}) {
        if (!isatty(fd)) {
            return std::string("the preview needs a terminal (standard ") + name + " is not one)";
        }
    }
    return "";
}

// Runs the reader written at `path`: a DOS program in DOSBox, in a window of
// its own, which it leaves when the program ends; any other in this terminal.
int RunReader(const std::string& path, const std::string& reader, const std::string& dosbox,
              std::string& error) {
    int failure = 0;
    const int status = dosbox.empty() ? RunAsJob(path, {ShownName}, failure)
                                      : RunAsJob(dosbox, {"dosbox", path, "-exit"}, failure);
    if (status < 0) {
        error = "the preview cannot run " + (dosbox.empty() ? reader : dosbox) + ": " +
                std::strerror(failure);
        if (dosbox.empty() && failure == ENOEXEC) {
            error += " (a DOS reader runs in DOSBox when its name ends in .COM)";
        }
    }
    return status;
}

// Writes the reader into the preview's folder (open as `folderFd`), runs
// it and removes it again.
int WriteAndRun(const std::vector<uint8_t>& program, int folderFd, const std::string& folder,
                const std::string& reader, const std::string& dosbox, std::string& error) {
    const char* name = dosbox.empty() ? ProgramName : DosProgramName;
    const std::string cannotWrite = "the preview cannot write the reader into " + folder + ": ";
    BlockBreakSignals();
    const int fd = openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    const int programSlot = fd >= 0 ? RemoveOnSignal(folderFd, name, false) : -1;
    UnblockBreakSignals();
    if (fd < 0 || !WriteAll(fd, program)) {
        error = cannotWrite + std::strerror(errno);
    }
    if (fd >= 0 && close(fd) != 0 && error.empty()) {
        error = cannotWrite + std::strerror(errno);
    }
    int status = -1;
    if (error.empty()) {
        status = RunReader(folder + "/" + name, reader, dosbox, error);
    }
    unlinkat(folderFd, name, 0);
    Forget(programSlot);
    return status;
}

}  // namespace

int RunPreview(const std::vector<uint8_t>& program, const std::string& reader, std::string& error) {
    std::string dosbox;
    error = CannotStart(reader, IsDosProgram(reader), dosbox);
    if (!error.empty()) {
        return -1;
    }
    const char* temporaryRoot = std::getenv("TMPDIR");
    const std::string root =
        temporaryRoot != nullptr && *temporaryRoot != 0 ? temporaryRoot : "/tmp";
    std::string folder = root + "/docreader-preview.XXXXXX";
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        error =
            "the preview cannot open the temporary folder " + root + ": " + std::strerror(errno);
        return -1;
    }
    InstallSignalCleanup();
    BlockBreakSignals();
    const bool made = mkdtemp(folder.data()) != nullptr;
    const int saved = errno;
    const int folderSlot =
        made ? RemoveOnSignal(rootFd, folder.substr(root.size() + 1).c_str(), true) : -1;
    UnblockBreakSignals();
    if (!made) {
        error = "the preview cannot make a folder in " + root + ": " + std::strerror(saved);
        close(rootFd);
        return -1;
    }
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int status = -1;
    if (folderFd < 0) {
        error = "the preview cannot open " + folder + ": " + std::strerror(errno);
    } else {
        status = WriteAndRun(program, folderFd, folder, reader, dosbox, error);
        close(folderFd);
    }
    unlinkat(rootFd, folder.substr(root.size() + 1).c_str(), AT_REMOVEDIR);
    Forget(folderSlot);
    close(rootFd);
    return status;
}

}  // namespace builder
