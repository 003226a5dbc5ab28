// Bounded reads and safe replacing writes for the builder.
#include "tools/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "tools/signal_cleanup.h"

namespace builder {
namespace {

// Works from the right, so the places still to be filled do not shift: 1048576 becomes 1048,576
// with `at` 7, then 1,048,576 with `at` 4, and the loop ends at 1. Three digits or fewer stay as
// they are.
std::string WithThousands(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// Appends to `bytes` until the end of the input; on a failure `bytes` keeps what was read so far.
bool ReadAll(int fd, size_t limit, std::vector<uint8_t>& bytes, std::string& error) {
    uint8_t buffer[65536];
    while (true) {
        // One byte more than the limit is asked for, to tell a file of exactly `limit` bytes from
        // a longer one. With a limit of 10 and 10 bytes read, room is 1: a read of 0 ends in
        // success, a read of 1 makes 11 and is refused. Room never reaches 0, which would look
        // like the end of the file.
        const size_t room = limit + 1 - bytes.size();
        const ssize_t got = read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > limit) {
            error = "it holds more than " + WithThousands(limit) +
                    " bytes, more than the builder reads of such a file";
            return false;
        }
    }
}

// The umask can be read only by setting it, so it is put back at once.
mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// PlanOutput calls this with the mode of a file whose links are already followed, so a symbolic
// link needs no case here.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// The folder part must be something that can be opened: "a/b/c" gives "a/b" and "c", "/c" gives
// "/" and "c", and a bare "c" gives "." and "c".
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// A temporary name that fits in any folder, whatever the output's name.
std::string TemporaryName(std::mt19937& random) {
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".docreader-build.";
    for (int i = 0; i < 8; ++i) {
        // The size of `letters` counts its closing zero byte, which must not get into a name; 36
        // letters and digits remain to draw from.
        name.push_back(letters[random() % (sizeof letters - 1)]);
    }
    return name;
}

// Creates a new file in `folder` under a name drawn from `random` (kept in
// `temporary`) that a break signal removes, its slot in `slot`. The open
// file, or -1 with errno saying why.
int CreateTemporary(int folder, std::mt19937& random, std::string& temporary, int& slot) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(random);
        // Break signals wait until the new file has its slot; one arriving between the two steps
        // would end the builder with a file that nothing removes.
        BlockBreakSignals();
        fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            slot = RemoveOnSignal(folder, temporary.c_str(), false);
        }
        UnblockBreakSignals();
        // Only a name already taken is worth another draw; any other error would come back for
        // each name.
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    return fd;
}

// Gives the temporary file `fd` the replaced file's owner, writes `bytes`
// into it, sets its mode and closes it. False with the reason in `failure`;
// the file is closed either way.
bool FillTemporary(int fd, const OutputPlan& plan, const std::vector<uint8_t>& bytes,
                   bool executable, std::string& failure) {
    mode_t mode = (executable ? 0777 : 0666) & ~CurrentUmask();
    bool ok = true;
    if (plan.Replaces) {
        mode = plan.Mode;
        // Each read bit, moved down two places, becomes the run bit of the same class: 0644 gives
        // 0755, and 0640 gives 0750, so others who may not read it may not run it either.
        if (executable) {
            mode |= (mode & 0444) >> 2;
        }
        struct stat fresh;
        // The owner is changed only where it differs, since an ordinary user may not give files
        // away and a needless call could fail. It comes before the mode is set, because a change
        // of owner can clear the set-user and set-group bits.
        if (fstat(fd, &fresh) == 0 && (fresh.st_uid != plan.Owner || fresh.st_gid != plan.Group) &&
            fchown(fd, plan.Owner, plan.Group) != 0) {
            ok = false;
            failure = "it belongs to user " + std::to_string(plan.Owner) + " and group " +
                      std::to_string(plan.Group) +
                      ", and the new file cannot be given that owner (" + std::strerror(errno) +
                      "); it is left as it was";
        }
    }
    if (ok && !WriteAll(fd, bytes)) {
        ok = false;
        failure = std::strerror(errno);
    }
    // Until here the file has the 0600 it was created with, so nobody else can open it half
    // written. The sync comes before the caller's rename, so that the final name does not come to
    // stand for data that never reached the disk.
    if (ok && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) {
        ok = false;
        failure = std::strerror(errno);
    }
    // Closing can report a late write error, which counts as a failure, but it does not replace an
    // earlier reason.
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = std::strerror(errno);
    }
    return ok;
}

}  // namespace

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than it is given, so each turn goes on from `done`.
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool ReadFileUpTo(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                  std::string& error) {
    bytes.clear();
    if (path == "-") {
        return ReadAll(STDIN_FILENO, limit, bytes, error);
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info;
    // Opening a folder for reading succeeds, so it is recognised here to give a plainer reason
    // than the failing read would.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        error = "it is a folder";
        return false;
    }
    const bool ok = ReadAll(fd, limit, bytes, error);
    close(fd);
    return ok;
}

FileIdentity IdentifyFile(const std::string& path) {
    struct stat info;
    // A failure of any kind, not just a missing file, leaves Exists false, and SameFile then
    // answers false, even for two equal names.
    const int result = path == "-" ? fstat(STDIN_FILENO, &info) : stat(path.c_str(), &info);
    FileIdentity identity;
    if (result == 0) {
        identity.Exists = true;
        identity.Device = info.st_dev;
        identity.Inode = info.st_ino;
    }
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.Exists && b.Exists && a.Device == b.Device && a.Inode == b.Inode;
}

bool PlanOutput(const std::string& path, OutputPlan& plan, std::string& error) {
    plan = OutputPlan{};
    plan.Shown = path;
    // This test must stay before the next one, since back() may not be called on an empty string.
    if (path.empty()) {
        error = "an empty name";
        return false;
    }
    if (path.back() == '/') {
        error = "the name ends in /, so it names a folder; the builder writes a file";
        return false;
    }
    std::string target = path;
    struct stat info;
    // lstat looks at the link itself. The link has to be resolved here because WriteOutput renames
    // over the planned name, which would replace the link and leave the file it names untouched. A
    // link to a missing file is refused, as realpath fails on it.
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            error = std::string(
                        "it is a symbolic link, and the file it names cannot be "
                        "reached (") +
                    std::strerror(errno) + "); name the file itself";
            return false;
        }
        target = resolved;
        free(resolved);
        plan.Note = "it is a symbolic link; the file it names, " + target + ", is written";
    }
    SplitPath(target, plan.Folder, plan.Name);
    // A path such as "sub/.." passes the test for a closing slash, yet its last part is no name a
    // file could be renamed to.
    if (plan.Name == "." || plan.Name == "..") {
        error = "it is a folder; the builder writes a file";
        return false;
    }
    if (stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error = std::string("it is ") + KindOf(info.st_mode) +
                    "; the builder replaces only a regular file";
            return false;
        }
        plan.Replaces = true;
        plan.Owner = info.st_uid;
        plan.Group = info.st_gid;
        // Drops the file type and keeps the permission, set-user, set-group and sticky bits, the
        // form fchmod takes.
        plan.Mode = info.st_mode & 07777;
        plan.Identity = {true, info.st_dev, info.st_ino};
    } else if (errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteOutput(const OutputPlan& plan, const std::vector<uint8_t>& bytes, bool executable,
                 std::string& error) {
    // The open folder serves the create, the rename and the removal, so all three act in the same
    // place even if the path is changed meanwhile. As the temporary file is in the same folder,
    // the rename stays within one file system and replaces the old file in one step.
    const int folder = open(plan.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = "cannot open its folder: " + std::string(std::strerror(errno));
        return false;
    }
    InstallSignalCleanup();
    std::random_device seed;
    std::mt19937 random(seed());
    std::string temporary;
    int slot = -1;
    const int fd = CreateTemporary(folder, random, temporary, slot);
    if (fd < 0) {
        error = "cannot create a file beside it: " + std::string(std::strerror(errno));
        close(folder);
        return false;
    }
    // Beyond a file size limit a write fails instead of killing the builder,
    // so the temporary file is removed below.
    struct sigaction oldSizeAction {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &oldSizeAction);

    std::string failure;
    // FillTemporary closes `fd` whatever happens, so it must not be closed again here.
    bool ok = FillTemporary(fd, plan, bytes, executable, failure);
    if (ok && renameat(folder, temporary.c_str(), folder, plan.Name.c_str()) != 0) {
        ok = false;
        failure = std::strerror(errno);
    }
    if (!ok) {
        unlinkat(folder, temporary.c_str(), 0);
        error = failure;
    } else {
        // Syncing the folder puts the rename itself on disk; the file's contents were synced
        // before it.
        fsync(folder);
    }
    // The slot is given up only after the temporary name has been renamed or unlinked, so a break
    // signal before that still finds the file registered.
    Forget(slot);
    sigaction(SIGXFSZ, &oldSizeAction, nullptr);
    close(folder);
    return ok;
}

std::string OwnDirectory() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return "";
    }
    // readlink adds no closing zero byte, so the string is built from the length it returned.
    const std::string self(buffer, static_cast<size_t>(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? "" : self.substr(0, slash);
}

std::string DefaultReader() {
    std::string own = OwnDirectory();
    own = own.empty() ? "." : own;
    // The macro is joined to "/" as adjacent string literals, so it must be defined as a quoted
    // string.
    const std::string installed = own + "/" DOCREADER_INSTALLED_READER;
    struct stat status;
    if (stat(installed.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        return installed;
    }
    // This path is returned without a look at the disk; if nothing is there, the error comes when
    // the file is read.
    return own + "/docreader";
}

std::string DefaultPage() {
    std::string own = OwnDirectory();
    own = own.empty() ? "." : own;
    const std::string installed = own + "/" DOCREADER_INSTALLED_PAGE;
    struct stat status;
    // As in DefaultReader, only a regular file counts as installed; a folder of that name leads to
    // the path beside the builder.
    if (stat(installed.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        return installed;
    }
    return own + "/docreader-page.html";
}

}  // namespace builder
