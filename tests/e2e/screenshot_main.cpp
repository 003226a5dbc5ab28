// docreader_screenshot: the README's pictures of the reader, taken from the
// emulated terminal's cells: its first screen and its help box, as the
// delivered reader shows them on an 80 x 25 xterm, and the first screen of
// the reader the builder makes of the README's Markdown example.
//   docreader_screenshot DIR          writes DIR/first-screen.svg, DIR/help-box.svg,
//                                     DIR/markdown-reader.svg
//   docreader_screenshot --check DIR  exit 1 when those files differ from the reader
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/reader_session.h"
#include "tests/e2e/svg_screen.h"

namespace {

struct Shot {
    const char* File;
    const char* Title;
    const char* Keys;      // sent after the first screen; empty: none
    const char* WaitText;  // shown once the keys have been answered
    const char* Markdown;  // the reader is built of this file; empty: the delivered one
};

const Shot Shots[] = {
    {"first-screen.svg", "docreader: the first screen of its manual", "", "", ""},
    {"help-box.svg", "docreader: the help box (F1)", "\x1bOP", "- Help -", ""},
    {"markdown-reader.svg", "docreader-build docs/example.md: the reader it makes", "", "",
     MARKDOWN_EXAMPLE},
};

// Builds the Markdown file into a reader in a fresh folder; its path, or
// empty (with the cause on stderr).
std::string BuildMarkdownReader(const char* markdown, std::string& folder) {
    char pattern[] = "/tmp/docreader-screenshot.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("docreader_screenshot: mkdtemp");
        return "";
    }
    folder = pattern;
    const std::string reader = folder + "/reader";
    const std::string command = std::string("'") + DOCREADER_BUILDER + "' --reader '" +
                                DOCREADER_BARE + "' '" + markdown + "' '" + reader + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "docreader_screenshot: the build failed: %s\n", command.c_str());
        return "";
    }
    return reader;
}

// The picture of the shot, or empty (with the cause on stderr).
std::string Take(const Shot& shot) {
    e2e::PtyTerminal terminal;
    e2e::ReaderLaunch launch;
    std::string folder;
    if (shot.Markdown[0] != '\0') {
        launch.Program = BuildMarkdownReader(shot.Markdown, folder);
        if (launch.Program.empty()) {
            return "";
        }
    }
    const bool started = e2e::StartReader(terminal, launch);
    if (!folder.empty()) {
        unlink(launch.Program.c_str());
        rmdir(folder.c_str());
    }
    if (!started) {
        std::fprintf(stderr, "docreader_screenshot: no first screen: %s\n",
                     terminal.Stderr().c_str());
        return "";
    }
    if (shot.Keys[0] != '\0') {
        terminal.Send(shot.Keys);
        if (!terminal.WaitForText(shot.WaitText)) {
            std::fprintf(stderr, "docreader_screenshot: %s: no '%s' on the screen\n", shot.File,
                         shot.WaitText);
            return "";
        }
        terminal.WaitQuiet();
    }
    std::string svg = e2e::ScreenSvg(e2e::ScreenCells(terminal), shot.Title);
    terminal.Send("\x1b");
    terminal.WaitExit(1000);
    return svg;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: docreader_screenshot [--check] DIR\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    int status = 0;
    for (const Shot& shot : Shots) {
        const std::string svg = Take(shot);
        if (svg.empty()) {
            return 1;
        }
        const std::string path = dir + "/" + shot.File;
        if (check) {
            if (ReadFile(path) != svg) {
                std::fprintf(stderr,
                             "%s is not what the reader shows now: run scripts/screenshots.sh "
                             "and commit the pictures\n",
                             path.c_str());
                status = 1;
            }
        } else if (!(std::ofstream(path, std::ios::binary) << svg)) {
            std::fprintf(stderr, "docreader_screenshot: cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
