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
// after the line (dropped from a file without style characters) keep the job
// polling for keys without output: SIGTERM comes while the line is buffered.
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
    ASSERT_TRUE(terminal.WaitForText("SENDING TO FILE")) << terminal.ScreenText();
    // The line goes out at once; the codes after it keep the job busy for
    // many seconds.
    terminal.WaitQuiet(300, 300);
    terminal.Signal(SIGTERM);
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished);
    EXPECT_FALSE(status.Signalled);
    EXPECT_EQ(status.Code, 255);
    EXPECT_EQ(folder.Read("OUTFILE"), line + "\r\n");
    ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace e2e
