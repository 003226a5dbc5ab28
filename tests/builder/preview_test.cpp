// --preview: the built reader runs from a temporary folder that is gone when
// it ends, also when a Ctrl-C in the terminal ends it.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/builder_fixture.h"

namespace {

namespace fs = std::filesystem;

class Preview : public BuilderTest {
  protected:
    void SetUp() override {
        BuilderTest::SetUp();
        fs::create_directory(Path("tmp"));
    }

    std::vector<std::string> TemporaryLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path("tmp"))) {
            names.push_back(entry.path().filename());
        }
        return names;
    }
};

TEST_F(Preview, RunsTheBuiltReaderAndRemovesIt) {
    Write("in.txt", "{b}previewed{/b}\n");
    const Outcome outcome = Shell("TMPDIR=" + Path("tmp") + " " + BUILDER_PROGRAM + " --reader " +
                                  Reader_ + " --markup --preview " + Path("in.txt"));
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Out,
              "flags 0 0 links 0 colours 0F 0E 70\n\x06"
              "previewed\x05\r");
    EXPECT_TRUE(TemporaryLeft().empty());

    // "-" is standard input, for --preview as for INPUT.
    const Outcome fromStdin = Shell("TMPDIR=" + Path("tmp") + " " + BUILDER_PROGRAM + " --reader " +
                                    Reader_ + " --markup --preview - < " + Path("in.txt"));
    EXPECT_EQ(fromStdin.Status, 0);
    EXPECT_EQ(fromStdin.Out, outcome.Out);
    EXPECT_TRUE(TemporaryLeft().empty());
}

TEST_F(Preview, AnErrorRunsNothing) {
    Write("in.txt", "{x}\n");
    const Outcome outcome = Shell("TMPDIR=" + Path("tmp") + " " + BUILDER_PROGRAM + " --reader " +
                                  Reader_ + " --markup --preview " + Path("in.txt") + " 2>&1");
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_NE(outcome.Out.find("in.txt:1:1: error: unknown markup {x}"), std::string::npos);
    EXPECT_TRUE(TemporaryLeft().empty());
    EXPECT_EQ(Run({"--preview", Path("in.txt"), Path("out")}).Status, 1);
}

// Ctrl-C reaches every process of the terminal's foreground group: the
// reader ends by it, the builder waits, cleans up and passes the end on.
TEST_F(Preview, CtrlCInTheReaderStillCleansUp) {
    Write("in.txt", "x\n");
    const std::string temporary = "TMPDIR=" + Path("tmp");
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        putenv(const_cast<char*>(temporary.c_str()));
        setenv("BLOCK_HOLDER_BREAK", "1", 1);
        execl(BUILDER_PROGRAM, BUILDER_PROGRAM, "--reader", Reader_.c_str(), "--preview",
              Path("in.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the builder itself ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_TRUE(TemporaryLeft().empty());
}

}  // namespace
