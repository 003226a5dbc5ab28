// Output that leaves the reader, end to end: what a file job has passed on
// reaches the file however the reader ends, Ctrl-Break included.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

// A folder of its own for one test: the reader built from a markup text (its
// lines kept as they are, however wide), and the files its jobs write.
class JobFolder {
  public:
    JobFolder() {
        char pattern[] = "/tmp/docreader-e2e-job-XXXXXX";
        const char* made = mkdtemp(pattern);
        Path_ = made != nullptr ? made : "";
    }
    ~JobFolder() {
        if (!Path_.empty() && std::system(("rm -rf '" + Path_ + "'").c_str()) != 0) {
        }
    }
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;

    const std::string& Path() const { return Path_; }

    // The reader with this markup text; empty when the builder failed.
    std::string BuildReader(const std::string& markup) const {
        const std::string source = Path_ + "/document.txt";
        const std::string reader = Path_ + "/reader";
        std::ofstream(source, std::ios::binary) << markup;
        const std::string command = std::string("'") + DOCREADER_BUILDER +
                                    "' --markup --no-wrap --reader '" + DOCREADER_BARE + "' '" +
                                    source + "' '" + reader + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 ? reader : std::string();
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(Path_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string Path_;
};

// The file job's buffer holds less than a sector here, and the style codes
// after the line are dropped from a file without style characters. A job
// runs at full speed whatever it drops, so SIGTERM may come while the line
// is buffered or once the job is done (the scripted print-job tests stop a
// job at a chosen character): either way the file holds what the job passed
// on, the line first, and the reader ends as after Ctrl-Break.
TEST(FileJob, SigtermSendsWhatTheJobPassedOn) {
    JobFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string line(326, 'a');
    std::string markup = "f Output test\n" + line + "\n";
    for (int i = 0; i < 1000; ++i) {
        markup += "{u}{/u}";
    }
    markup += "\n";
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Program = folder.BuildReader(markup);
    ASSERT_FALSE(launch.Program.empty()) << "the builder failed";
    launch.Cwd = folder.Path();
    ASSERT_TRUE(StartReader(terminal, launch)) << terminal.ScreenText();

    // Printer or file, whole document, no style characters, OUTFILE.
    terminal.Send("pfwn\r");
    terminal.WaitQuiet(100, 3000);
    terminal.Signal(SIGTERM);
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled);
    EXPECT_EQ(status.Code, 255);
    // The whole job: the line, and the line of dropped codes, empty.
    const std::string whole = line + "\r\n\r\n";
    const std::string written = folder.Read("OUTFILE");
    EXPECT_GE(written.size(), line.size() + 2) << "the line was not passed on";
    EXPECT_EQ(whole.compare(0, written.size(), written), 0) << written;
    ExpectTerminalRestored(terminal);
}

// A file job to a name that reaches the reader's own terminal would write
// over the page: it is refused as a name that cannot be created, with no
// overwrite question, and the page stays as it was. Another device, such as
// /dev/null, takes the job.
TEST(FileJob, ANameThatReachesTheScreenIsNotFound) {
    JobFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string reader =
        folder.BuildReader("f Output test\nThe first line\nThe second line\n");
    ASSERT_FALSE(reader.empty()) << "the builder failed";
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Program = reader;
    launch.Cwd = folder.Path();
    ASSERT_TRUE(StartReader(terminal, launch)) << terminal.ScreenText();
    char device[256] = {};
    ASSERT_GT(readlink(("/proc/" + std::to_string(terminal.Pid()) + "/fd/0").c_str(), device,
                       sizeof device - 1),
              0);
    for (std::string name :
         {std::string("/dev/tty"), std::string("/dev/stdout"), std::string("/proc/self/fd/1"),
          std::string("/dev/fd/0"), std::string(device)}) {
        SCOPED_TRACE(name);
        terminal.Send("pfwn" + name + "\r");
        ASSERT_TRUE(terminal.WaitForText("File not found")) << terminal.ScreenText();
        EXPECT_FALSE(terminal.ScreenContains("Overwrite"));
        ASSERT_TRUE(WaitUntil(
            terminal, [&] { return !terminal.ScreenContains("File not found"); }, 4000));
        EXPECT_EQ(terminal.RowText(2).rfind("The first line", 0), 0u) << terminal.ScreenText();
        EXPECT_EQ(terminal.RowText(3).rfind("The second line", 0), 0u) << terminal.ScreenText();
    }
    terminal.ResetReceived();
    terminal.Send("pfwn/dev/null\r");
    ASSERT_TRUE(terminal.WaitForText("Overwrite"));
    terminal.Send("y");
    ASSERT_TRUE(WaitUntil(terminal, [&] { return terminal.ScreenContains("Esc: quit"); }));
    terminal.WaitQuiet(100, 3000);
    EXPECT_EQ(terminal.Received().find("File not found"), std::string::npos);
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
}

// A file size limit (ulimit -f) is a full disk to a file job: the bell and
// "Out of disk space", the file keeps what was written up to the limit, and
// the reader goes on (the signal of the limit does not end it).
TEST(FileJob, AFileSizeLimitIsAFullDisk) {
    JobFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::string markup = "f Output test\n";
    for (int i = 0; i < 120; ++i) {
        markup += std::string(70, static_cast<char>('a' + i % 26)) + "\n";
    }
    const std::string reader = folder.BuildReader(markup);
    ASSERT_FALSE(reader.empty()) << "the builder failed";
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Program = "/bin/sh";
    launch.Args = {"-c", "ulimit -f 4 && exec '" + reader + "'"};
    launch.Cwd = folder.Path();
    ASSERT_TRUE(StartReader(terminal, launch)) << terminal.ScreenText();

    terminal.ResetReceived();
    terminal.Send("pfwn\r");
    ASSERT_TRUE(terminal.WaitForText("Out of disk space")) << terminal.ScreenText();
    EXPECT_NE(terminal.Received().find('\a'), std::string::npos) << "no bell";
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(5000);
    ASSERT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled) << "signal " << status.Signal;
    EXPECT_EQ(status.Code, 0);
    // 4 blocks of 512 or 1024 bytes, whichever the shell counts in.
    std::string whole;
    for (int i = 0; i < 120; ++i) {
        whole += std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    const std::string written = folder.Read("OUTFILE");
    EXPECT_TRUE(written.size() == 2048 || written.size() == 4096) << written.size();
    EXPECT_EQ(whole.compare(0, written.size(), written), 0);
    ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace e2e
