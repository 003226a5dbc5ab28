// Where the builder may write: never over its own input or reader, never in
// place of anything but a regular file, with the old file's owner and mode,
// and never leaving a temporary file behind, whatever stops it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/builder_fixture.h"
#include "tools/file_io.h"
#include "tools/signal_cleanup.h"

namespace {

namespace fs = std::filesystem;

// Fixture for tests that hand the builder an output name and then look at what is on disk. Several
// tests end by comparing Listing() with an exact list of names, so a temporary file left behind
// shows up as an extra entry.
class OutputFile : public BuilderTest {
  protected:
    // Uses lstat, so a symbolic link is reported as a link and not as the file it names; the
    // S_ISLNK checks depend on that. If lstat fails, the test is marked failed and a zeroed struct
    // comes back, which matches no file type.
    struct stat Stat(const std::string& path) const {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info;
    }
};

TEST_F(OutputFile, NeverTheInputOrTheReader) {
    const std::string input = Write("in.txt", "my text\n");
    fs::create_hard_link(input, Path("hard"));
    fs::create_symlink(input, Path("soft"));
    // A hard link is a second name for the same inode, so its path gives no hint that it is the
    // reader. Writing through it in place would change Reader_ as well.
    fs::create_hard_link(Reader_, Path("reader-link"));
    struct Case {
        const char* What;
        std::vector<std::string> Args;
        const char* Words;
    };
    const Case cases[] = {
        {"the input by its name", {"--reader", Reader_, input, input}, "same file as the INPUT"},
        {"the input by another path",
         {"--reader", Reader_, input, Dir_ + "/./in.txt"},
         "same file as the INPUT"},
        {"a hard link to the input",
         {"--reader", Reader_, input, Path("hard")},
         "same file as the INPUT"},
        {"a symbolic link to the input",
         {"--reader", Reader_, input, Path("soft")},
         "same file as the INPUT"},
        {"the reader",
         {"--reader", Reader_, input, Path("reader-link")},
         "same file as the reader"},
        {"the extract's reader",
         {"--extract", Reader_, Path("reader-link")},
         "same file as the reader"},
    };
    // Taken before the first run, so every case is compared with the untouched reader.
    const std::string readerBytes = Read(Reader_);
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.Args);
        EXPECT_EQ(outcome.Status, 1) << c.What;
        EXPECT_NE(outcome.Err.find(c.Words), std::string::npos) << c.What << ": " << outcome.Err;
        EXPECT_EQ(Read(input), "my text\n") << c.What;
        // Compared inside EXPECT_TRUE so that a failure does not print two whole binaries.
        EXPECT_TRUE(Read(Reader_) == readerBytes) << c.What;
    }
    // Standard input, too, is compared as a file.
    fs::copy_file(BUILDER_PROGRAM, Path("docreader-build"));
    // The shell opens in.txt as descriptor 0 and the builder is told just "-", so it has an open
    // file and no input name to compare with the output. The message comes back in Out because of
    // 2>&1.
    const Outcome piped = Shell(Path("docreader-build") + " --reader " + Reader_ + " - " + input +
                                " < " + input + " 2>&1");
    EXPECT_EQ(piped.Status, 1);
    EXPECT_NE(piped.Out.find("same file as the INPUT <stdin>"), std::string::npos) << piped.Out;
    EXPECT_EQ(Read(input), "my text\n");
}

TEST_F(OutputFile, OnlyARegularFileIsReplaced) {
    Write("in.txt", "x");
    fs::create_directory(Path("folder"));
    // Opening a FIFO for writing blocks until something reads it, so a builder that opened this
    // one before checking its type could hang.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink(Path("nowhere"), Path("dangling"));
    // A device node of the test's own (the null device again), so that a
    // fault here can never replace the system's /dev/null.
    const bool device = mknod(Path("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        std::string Output;
        const char* Words;
    };
    const Case cases[] = {
        {Path("fifo"), "it is a FIFO; the builder replaces only a regular file"},
        {device ? Path("device") : Path("fifo"), device ? "it is a character device" : "FIFO"},
        {Path("folder"), "it is a folder"},
        {Path("folder/"), "the name ends in /"},
        {".", "it is a folder"},
        {Path("dangling"), "a symbolic link, and the file it names cannot be reached"},
        {Path("missing/out"), "cannot open its folder"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run({"--reader", Reader_, Path("in.txt"), c.Output});
        EXPECT_EQ(outcome.Status, 1) << c.Output;
        EXPECT_NE(outcome.Err.find(c.Words), std::string::npos) << c.Output << ": " << outcome.Err;
    }
    // A rename over any of these names would have left a regular file there, so the types are
    // checked as well as the messages.
    EXPECT_TRUE(S_ISFIFO(Stat(Path("fifo")).st_mode));
    EXPECT_TRUE(!device || S_ISCHR(Stat(Path("device")).st_mode));
    EXPECT_TRUE(S_ISLNK(Stat(Path("dangling")).st_mode));
    // Does nothing if the node could not be made, so the expected listing is the same with and
    // without root.
    fs::remove(Path("device"));
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"dangling", "fifo", "folder", "in.txt", "reader"}));
}

TEST_F(OutputFile, ASymbolicLinkIsFollowed) {
    Write("target", "old");
    // The relative target is resolved from the link's own folder, not from the working directory.
    fs::create_symlink("target", Path("link"));
    const Outcome outcome = Run({"--reader", Reader_, Write("in.txt", "x"), Path("link")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_NE(outcome.Err.find("link: note: it is a symbolic link; the file it names, " +
                               fs::canonical(Path("target")).string() + ", is written"),
              std::string::npos)
        << outcome.Err;
    EXPECT_TRUE(S_ISLNK(Stat(Path("link")).st_mode));
    EXPECT_TRUE(S_ISREG(Stat(Path("target")).st_mode));
    // The old content was three bytes. A size equal to the reader's shows that a whole program was
    // written through the link, and that this short text did not make it longer.
    EXPECT_EQ(Read(Path("target")).size(), Read(Reader_).size());

    // The file itself is no link: replaced without a note.
    const Outcome plain = Run({"--reader", Reader_, Path("in.txt"), Path("target")});
    EXPECT_EQ(plain.Status, 0);
    EXPECT_EQ(plain.Err, "");
}

TEST_F(OutputFile, KeepsOwnerAndModeAndAddsTheRunBits) {
    struct Case {
        mode_t Before;
        bool Program;
        mode_t After;
    };
    // A class of users that may read the file also gets the run bit: 0604 has read for owner and
    // others, so 0101 is added and the result is 0705, with nothing for the group. Extracted text
    // is no program and keeps its mode unchanged.
    const Case cases[] = {
        {0640, true, 0750},
        {0600, true, 0700},
        {0604, true, 0705},
        {0640, false, 0640},
    };
    for (const Case& c : cases) {
        const std::string out = Write("out", "old");
        // Set explicitly, because the mode of a newly written file depends on the umask.
        ASSERT_EQ(chmod(out.c_str(), c.Before), 0);
        // False without root, and then the owner checks below are skipped while the mode checks
        // still run.
        const bool owned = geteuid() == 0 && chown(out.c_str(), 1234, 4321) == 0;
        ASSERT_EQ(Build("x").Status, 0);
        if (!c.Program) {
            // The first extraction creates the file, chmod gives it the mode under test, and the
            // second extraction has to replace it and keep that mode.
            ASSERT_EQ(Run({"--extract", Path("out"), Path("text")}).Status, 0);
            ASSERT_EQ(chmod(Path("text").c_str(), c.Before), 0);
            ASSERT_EQ(Run({"--extract", Path("out"), Path("text")}).Status, 0);
        }
        const struct stat info = Stat(c.Program ? out : Path("text"));
        EXPECT_EQ(info.st_mode & 07777, c.After) << std::oct << c.Before;
        if (owned && c.Program) {
            EXPECT_EQ(info.st_uid, 1234u);
            EXPECT_EQ(info.st_gid, 4321u);
        }
        fs::remove(Path("text"));
    }
    // A file of our own user in another group keeps its group.
    if (geteuid() == 0) {
        // The user already matches here and just the group differs, so comparing the user alone
        // would lose the group.
        const std::string out = Write("out", "old");
        ASSERT_EQ(chown(out.c_str(), 0, 4321), 0);
        ASSERT_EQ(Build("x").Status, 0);
        EXPECT_EQ(Stat(out).st_uid, 0u);
        EXPECT_EQ(Stat(out).st_gid, 4321u);
    }
    // A new file: the run bits within the umask.
    fs::remove(Path("out"));
    // The umask belongs to the process and is inherited by the programs it starts. With 022, the
    // full 0777 becomes 0755.
    const mode_t mask = umask(022);
    ASSERT_EQ(Build("x").Status, 0);
    umask(mask);
    EXPECT_EQ(Stat(Path("out")).st_mode & 07777, 0755u);
}

// Only root can give a file to another user: anyone else leaves such a file
// as it was rather than make it their own.
TEST_F(OutputFile, AnOwnerThatCannotBeKeptLeavesTheFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand a file to another user";
    }
    const std::string out = Write("out", "theirs");
    ASSERT_EQ(chown(out.c_str(), 1234, 1234), 0);
    // The file and its folder are opened to everyone, so the child could write both. What stops it
    // can then only be the owner it cannot restore.
    ASSERT_EQ(chmod(out.c_str(), 0666), 0);
    ASSERT_EQ(chmod(Dir_.c_str(), 0777), 0);
    // Giving up root cannot be undone, so it happens in a child that calls the builder's functions
    // directly. The child leaves by _exit, which skips the exit handlers and buffered output
    // copied from the test process.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        builder::OutputPlan plan;
        std::string error;
        if (!builder::PlanOutput(out, plan, error)) {
            _exit(3);
        }
        const bool written = builder::WriteOutput(plan, {'n', 'e', 'w'}, true, error);
        // Status 0 means refused for the expected reason, 1 written or refused with other words, 2
        // root not given up, 3 no plan made.
        _exit(!written && error.find("cannot be given that owner") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(out), "theirs");
    EXPECT_EQ(Stat(out).st_uid, 1234u);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"out", "reader"}));
}

TEST_F(OutputFile, ANameOfAnyLengthFits) {
    // 255 bytes is the longest name common Linux file systems accept. A temporary name made by
    // adding a suffix to the output's name would be too long.
    const std::string name(255, 'n');
    const Outcome outcome = Run({"--reader", Reader_, Write("in.txt", "x"), Path(name)});
    EXPECT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", name, "reader"}));
}

// Under a file size limit the write fails; the old file stays and the
// temporary one goes.
TEST_F(OutputFile, AFileSizeLimitLeavesNothingBehind) {
    Write("in.txt", "x");
    Write("out", "old");
    const pid_t child = fork();
    if (child == 0) {
        // The limit survives execl. The test relies on the built program being larger than 4096
        // bytes.
        const struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(BUILDER_PROGRAM, BUILDER_PROGRAM, "--reader", Reader_.c_str(), Path("in.txt").c_str(),
              Path("out").c_str(), static_cast<char*>(nullptr));
        // Reached if execl fails; 127 cannot be mistaken for the expected 1.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Writing past the limit raises SIGXFSZ, which by default kills the process before it can
    // clean up. The builder has to outlive it and exit by itself.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read(Path("out")), "old");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"in.txt", "out", "reader"}));
}

// A break signal while a temporary file exists removes it, and the builder
// still ends by that signal.
TEST_F(OutputFile, ABreakSignalRemovesTheTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t child = fork();
        if (child == 0) {
            builder::InstallSignalCleanup();
            const int folder = open(Dir_.c_str(), O_RDONLY | O_DIRECTORY);
            // Blocked from before the file exists until it is registered. A signal arriving in
            // between stays pending and is delivered once the handler knows what to remove.
            builder::BlockBreakSignals();
            close(openat(folder, "temporary", O_WRONLY | O_CREAT, 0600));
            builder::RemoveOnSignal(folder, "temporary", false);
            builder::UnblockBreakSignals();
            raise(signal);
            // Reached if the signal did not end the child; the parent then sees a normal exit and
            // WIFSIGNALED fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(Listing(), (std::vector<std::string>{"reader"})) << signal;
    }
}

}  // namespace
