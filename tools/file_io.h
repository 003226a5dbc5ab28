// The builder's files: reading an input or a reader up to a limit, telling
// whether two names are one file, and writing an output so that it appears
// complete or not at all, in place of nothing but a regular file, with the
// owner and mode the old file had.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace builder {

// Input text: the 10,000 bytes of a document with ample room for UTF-8
// forms, markup tags and label names.
constexpr size_t TextReadLimit = 1024 * 1024;
// A reader program: far larger than any reader build.
constexpr size_t ReaderReadLimit = 64 * 1024 * 1024;

// Reads all of `path` ("-" is standard input), at most `limit` bytes. False
// with the reason, also when there is more than that.
bool ReadFileUpTo(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                  std::string& error);

// Writes all of `bytes` to `fd`, going on after an interrupted write.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes);

// A file by its device and inode; Exists false when there is none.
struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
};

// The file `path` names ("-": standard input), following symbolic links.
FileIdentity IdentifyFile(const std::string& path);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// Where an output goes, settled before anything is built.
struct OutputPlan {
    std::string Folder;  // the folder the file goes into
    std::string Name;    // its name there
    std::string Shown;   // the file as messages name it
    bool Replaces = false;
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;  // permission bits of the file it replaces
    FileIdentity Identity;
    std::string Note;  // what the plan had to decide, for the user; may be empty
};

// Settles where `path` is written: a symbolic link is followed to the file
// it names (the plan's note says so); anything but a regular file or a new
// name in an existing folder is refused with the reason.
bool PlanOutput(const std::string& path, OutputPlan& plan, std::string& error);

// Writes `bytes` to a temporary file beside the planned one and renames it
// over it, so a reader of the file never sees half of it. A replaced file
// keeps its owner, group and permission bits, with `executable` adding the
// run bit wherever it may be read; a new one gets 0666 or, `executable`,
// 0777 within the umask. Nothing is left behind on a failure, nor on a break
// signal or a file size limit while it writes. False with the reason.
bool WriteOutput(const OutputPlan& plan, const std::vector<uint8_t>& bytes, bool executable,
                 std::string& error);

// The directory of the running program, from /proc/self/exe; empty when the
// system does not say.
std::string OwnDirectory();

// The reader to copy when none is named: the bare reader where an installed
// builder has it (DOCREADER_INSTALLED_READER, relative to the builder's
// directory), else the program docreader beside the builder, as in the build
// folder.
std::string DefaultReader();

// The page to copy for --html when none is named: the page installed beside
// the bare reader (DOCREADER_INSTALLED_PAGE, relative to the builder's
// directory), else docreader-page.html beside the builder, as in the build
// folder.
std::string DefaultPage();

}  // namespace builder
