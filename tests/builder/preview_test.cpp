// --preview: the built reader runs from a temporary folder that is gone when
// it ends; it needs a terminal, and a reader that cannot run says why. To
// whoever started the builder, builder and reader are one program: a signal
// that ends a program reaches the reader and the builder ends with its
// status, and when the reader stops the builder stops too. A DOS reader runs
// in DOSBox.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/builder_fixture.h"

namespace {

namespace fs = std::filesystem;

// Bounds far above any normal run: the faults looked for here leave a
// builder that waits for ever, which must fail the test, not hang it.
constexpr int PollsOfTerminal = 300;  // of 100 ms each
constexpr int WaitChecks = 600;       // 50 ms apart

// The builder started in a process group of its own with a new
// pseudo-terminal on its standard input, output and error, or on some of
// them. The terminal is not its controlling one, which nothing here needs:
// the group stays one that its parent, here the test, may stop and continue,
// as a shell does its jobs.
struct Streams {
    bool Input = true;
    bool Output = true;
};

class TerminalRun {
  public:
    TerminalRun(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                Streams streams = {}, const std::string& outputFile = "") {
        Master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(Master_, 0);
        grantpt(Master_);
        unlockpt(Master_);
        const int slave = open(ptsname(Master_), O_RDWR | O_NOCTTY);
        struct termios raw {};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(BUILDER_PROGRAM));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        Builder_ = fork();
        if (Builder_ == 0) {
            setpgid(0, 0);
            const int none = open("/dev/null", O_RDONLY);
            const int file =
                outputFile.empty() ? -1 : open(outputFile.c_str(), O_WRONLY | O_CREAT, 0600);
            dup2(streams.Input ? slave : none, STDIN_FILENO);
            dup2(streams.Output ? slave : file, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
            for (const std::string& setting : env) {
                putenv(const_cast<char*>(setting.c_str()));
            }
            execv(BUILDER_PROGRAM, argv.data());
            _exit(127);
        }
        setpgid(Builder_, Builder_);
        close(slave);
    }

    ~TerminalRun() {
        if (Builder_ > 0 && !Ended_) {
            kill(-Builder_, SIGKILL);
            waitpid(Builder_, nullptr, 0);
        }
        close(Master_);
    }

    pid_t Builder() const { return Builder_; }

    // What the terminal has shown, once it shows `text` (or has closed).
    std::string ShownUntil(const std::string& text = "\xFF never") {
        for (int i = 0; i < PollsOfTerminal && Shown_.find(text) == std::string::npos; ++i) {
            struct pollfd ready {
                Master_, POLLIN, 0
            };
            if (poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(Master_, buffer, sizeof buffer);
            if (got <= 0) {
                break;  // every process that had the terminal has ended
            }
            Shown_.append(buffer, static_cast<size_t>(got));
        }
        return Shown_;
    }

    // Waits for the builder to end or, with `orStop`, to stop. False when
    // it has done neither in time.
    bool Wait(int& status, bool orStop = false) {
        for (int i = 0; i < WaitChecks; ++i) {
            if (waitpid(Builder_, &status, WNOHANG | (orStop ? WUNTRACED : 0)) == Builder_) {
                Ended_ = !WIFSTOPPED(status);
                return true;
            }
            usleep(50000);
        }
        return false;
    }

  private:
    int Master_ = -1;
    pid_t Builder_ = -1;
    bool Ended_ = false;
    std::string Shown_;
};

class Preview : public BuilderTest {
  protected:
    void SetUp() override {
        BuilderTest::SetUp();
        fs::create_directory(Path("tmp"));
        Temporary_ = "TMPDIR=" + Path("tmp");
    }

    std::vector<std::string> TemporaryLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path("tmp"))) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

    std::vector<std::string> PreviewOf(const std::string& text, const std::string& reader = "") {
        return {"--reader", reader.empty() ? Reader_ : reader, "--markup", "--preview",
                Write("in.txt", text)};
    }

    std::string Temporary_;
};

TEST_F(Preview, RunsTheBuiltReaderAndRemovesIt) {
    TerminalRun run(PreviewOf("{b}previewed{/b}\n"), {Temporary_});
    int status = 0;
    ASSERT_TRUE(run.Wait(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.ShownUntil();
    EXPECT_EQ(run.ShownUntil(),
              "flags 0 0 links 0 colours 0F 0E 70\n\x06"
              "previewed\x05\r");
    EXPECT_TRUE(TemporaryLeft().empty());
}

TEST_F(Preview, AnErrorRunsNothing) {
    Write("in.txt", "{x}\n");
    const Outcome outcome = Shell(Temporary_ + " " + BUILDER_PROGRAM + " --reader " + Reader_ +
                                  " --markup --preview " + Path("in.txt") + " 2>&1");
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_NE(outcome.Out.find("in.txt:1:1: error: unknown markup {x}"), std::string::npos);
    EXPECT_TRUE(TemporaryLeft().empty());
    EXPECT_EQ(Run({"--preview", Path("in.txt"), Path("out")}).Status, 1);
}

// The reader on a terminal it cannot use would speak for itself, under the
// temporary file's name; the builder says it first.
TEST_F(Preview, NeedsATerminal) {
    struct Case {
        Streams OnTerminal;
        const char* Message;
    };
    const Case cases[] = {
        {{false, true},
         "docreader-build: the preview needs a terminal (standard input is not one)"},
        {{true, false},
         "docreader-build: the preview needs a terminal (standard output is not one)"},
    };
    for (const Case& c : cases) {
        TerminalRun run(PreviewOf("x\n"), {Temporary_}, c.OnTerminal, Path("stdout"));
        int status = 0;
        ASSERT_TRUE(run.Wait(status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.Message;
        EXPECT_EQ(run.ShownUntil(), std::string(c.Message) + "\n");
        EXPECT_EQ(Read(Path("stdout")), "");
    }
    EXPECT_TRUE(TemporaryLeft().empty());
}

// Not the 127 of a shell that found nothing to run, which a reader could
// also end with: the cause, and the builder's own failure status.
TEST_F(Preview, AReaderThatCannotRunSaysWhy) {
    std::string bytes = Read(Reader_);
    bytes[0] = 'X';  // no longer a program this system runs
    const std::string reader = Write("broken", bytes);
    fs::permissions(reader, fs::perms::owner_all);
    TerminalRun run(PreviewOf("x\n", reader), {Temporary_});
    int status = 0;
    ASSERT_TRUE(run.Wait(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(run.ShownUntil().find("docreader-build: the preview cannot run " + reader +
                                    ": Exec format error (a DOS reader runs in DOSBox"),
              std::string::npos)
        << run.ShownUntil();
    EXPECT_TRUE(TemporaryLeft().empty());
}

// A kill of the builder reaches the reader, which gives the terminal back
// before it ends; the builder waits for that, cleans up, and ends as the
// reader did.
TEST_F(Preview, EndingSignalsGoOnToTheReader) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TerminalRun run(PreviewOf("x\n"), {Temporary_, "BLOCK_HOLDER_WAIT=1"});
        ASSERT_NE(run.ShownUntil("waiting\n").find("waiting\n"), std::string::npos);
        kill(run.Builder(), signal);
        int status = 0;
        ASSERT_TRUE(run.Wait(status)) << "the builder did not end after signal " << signal;
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended the builder itself";
        EXPECT_EQ(WEXITSTATUS(status), 100 + signal);
        EXPECT_NE(run.ShownUntil().find("ended by signal " + std::to_string(signal)),
                  std::string::npos)
            << run.ShownUntil();
        EXPECT_TRUE(TemporaryLeft().empty()) << signal;
    }
}

// Ctrl-C reaches every process of the terminal's foreground group: the
// reader ends by it, the builder waits, cleans up and passes the end on.
TEST_F(Preview, CtrlCInTheReaderStillCleansUp) {
    TerminalRun run(PreviewOf("x\n"), {Temporary_, "BLOCK_HOLDER_BREAK=1"});
    int status = 0;
    ASSERT_TRUE(run.Wait(status));
    ASSERT_TRUE(WIFEXITED(status)) << "the builder itself ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_TRUE(TemporaryLeft().empty());
}

// The reader stopping (Ctrl-Z) stops the builder with the same signal, so
// that the shell sees its job stop; a SIGCONT to the builder alone then
// continues the reader as well.
TEST_F(Preview, TheBuilderStopsAndGoesOnWithTheReader) {
    TerminalRun run(PreviewOf("x\n"), {Temporary_, "BLOCK_HOLDER_STOP=1"});
    int status = 0;
    ASSERT_TRUE(run.Wait(status, true)) << "the builder did not stop with the reader";
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    EXPECT_FALSE(TemporaryLeft().empty());
    kill(run.Builder(), SIGCONT);
    ASSERT_TRUE(run.Wait(status)) << "the reader was not continued";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(run.ShownUntil(), "flags 0 0 links 0 colours 0F 0E 70\nx\r");
    EXPECT_TRUE(TemporaryLeft().empty());
}

// A reader whose name ends in .COM is a DOS program: DOSBox runs it, in a
// window of its own (so no terminal is needed), and without DOSBox the
// builder says so. A stand-in dosbox records what it was given.
TEST_F(Preview, ADosReaderRunsInDosbox) {
    const std::string reader = Path("DOCREAD.COM");
    fs::copy_file(Reader_, reader);
    fs::create_directory(Path("bin"));
    const std::string dosbox =
        Write("bin/dosbox", "#!/bin/sh\nprintf '%s\\n' \"$@\" >" + Path("arguments") +
                                "\n/bin/cp \"$1\" " + Path("program") + "\nexit 3\n");
    fs::permissions(dosbox, fs::perms::owner_all);
    fs::create_directory(Path("empty"));
    Write("in.txt", "in DOS\n");
    const std::string command = " " + Temporary_ + " " + BUILDER_PROGRAM + " --reader " + reader +
                                " --preview " + Path("in.txt") + " </dev/null 2>&1";

    const Outcome ran = Shell("PATH=" + Path("bin") + command);
    EXPECT_EQ(ran.Status, 3) << ran.Out;
    const std::string arguments = Read(Path("arguments"));
    EXPECT_EQ(arguments.rfind(Path("tmp") + "/docreader-preview.", 0), 0u) << arguments;
    EXPECT_NE(arguments.find("/READER.COM\n-exit\n"), std::string::npos) << arguments;
    EXPECT_NE(Read(Path("program")).find("in DOS\r"), std::string::npos);
    EXPECT_TRUE(TemporaryLeft().empty());

    const Outcome refused = Shell("PATH=" + Path("empty") + command);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out, "docreader-build: the preview cannot run " + reader +
                               ": it is a DOS program, which runs in DOSBox, and there is no "
                               "dosbox in PATH; install DOSBox, or preview with a reader for "
                               "this system\n");
    EXPECT_TRUE(TemporaryLeft().empty());
}

}  // namespace
