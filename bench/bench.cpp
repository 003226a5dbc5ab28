// The reader's benchmark: bytes written to the terminal and time per command,
// against less on the same document at the same size in the same run, and
// CPU use while the reader waits for a key and while it shows the help.
//
//   docreader_bench [--idle-seconds N] [--repeat N] [--term TYPE]
//
// Everything runs through the end-to-end harness: a pseudo-terminal with
// libvterm behind it, so "bytes" are exactly what a terminal would receive
// and "changed cells" are the cells whose glyph or colours differ on screen.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/reader_session.h"

namespace {

using e2e::Cell;
using e2e::PtyTerminal;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// About 10,000 bytes of prose in lines of 40 to 75 characters.
std::vector<std::string> DocumentLines() {
    static const char* const words[] = {"reader", "screen", "page",  "line", "terminal", "colour",
                                        "status", "row",    "find",  "text", "menu",     "link",
                                        "help",   "key",    "print", "file", "the",      "a",
                                        "of",     "and",    "to",    "in",   "with",     "from"};
    std::vector<std::string> lines;
    unsigned seed = 7;
    size_t total = 0;
    while (total < 9600) {
        seed = seed * 1103515245u + 12345u;
        size_t width = 40 + (seed >> 16) % 36;
        std::string line;
        while (line.size() < width) {
            seed = seed * 1103515245u + 12345u;
            const char* word = words[(seed >> 16) % (sizeof words / sizeof words[0])];
            if (line.size() + std::strlen(word) + 1 > 78)
                break;
            if (!line.empty())
                line += ' ';
            line += word;
        }
        total += line.size() + 1;
        lines.push_back(line);
    }
    return lines;
}

struct Documents {
    std::string Dir;
    std::string Reader;  // the reader with the document inside
    std::string Plain;   // the same lines for less
};

bool MakeDocuments(Documents& docs) {
    char dirTemplate[] = "/tmp/docreader-bench-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
        return false;
    docs.Dir = dirTemplate;
    docs.Plain = docs.Dir + "/document.txt";
    docs.Reader = docs.Dir + "/reader";
    std::vector<std::string> lines = DocumentLines();
    std::ofstream plain(docs.Plain);
    std::ofstream source(docs.Dir + "/source.txt");
    source << "f Benchmark document\n";
    for (const std::string& line : lines) {
        plain << line << '\n';
        source << line << '\n';
    }
    plain.close();
    source.close();
    std::string command = std::string("'") + DOCREADER_BUILDER + "' --reader '" + DOCREADER_BARE +
                          "' '" + docs.Dir + "/source.txt' '" + docs.Reader + "' >/dev/null";
    return std::system(command.c_str()) == 0;
}

// Cells whose glyph, colours or attributes differ between two screens.
struct Snapshot {
    std::vector<Cell> Cells;
};

Snapshot Take(const PtyTerminal& terminal) {
    Snapshot shot;
    for (int row = 1; row <= terminal.Rows(); ++row)
        for (int column = 1; column <= terminal.Cols(); ++column)
            shot.Cells.push_back(terminal.At(column, row));
    return shot;
}

int ChangedCells(const Snapshot& before, const Snapshot& after) {
    int changed = 0;
    for (size_t i = 0; i < before.Cells.size() && i < after.Cells.size(); ++i) {
        const Cell& a = before.Cells[i];
        const Cell& b = after.Cells[i];
        if (a.Codepoint != b.Codepoint || a.Fg != b.Fg || a.Bg != b.Bg || a.Bold != b.Bold ||
            a.Underline != b.Underline || a.Reverse != b.Reverse)
            ++changed;
    }
    return changed;
}

struct Measure {
    size_t Bytes = 0;
    int Changed = 0;
    double Ms = 0;  // from the last key byte sent to the last output byte
};

// Sends the keys (with a short pause between the parts, as typed) and waits
// for the output to settle.
Measure Command(PtyTerminal& terminal, const std::vector<std::string>& parts) {
    Snapshot before = Take(terminal);
    terminal.ResetReceived();
    Clock::time_point start = Clock::now();
    double last = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The time counts from the last part (for a find, its Enter).
        start = Clock::now();
        last = 0;
        terminal.Send(parts[i]);
        // Let each part be taken in before the next one (a key, then the next).
        for (;;) {
            if (terminal.PumpOnce(i + 1 < parts.size() ? 40 : 60)) {
                last = MsSince(start);
            } else {
                break;
            }
        }
    }
    Measure measure;
    measure.Bytes = terminal.BytesReceived();
    measure.Ms = last;
    measure.Changed = ChangedCells(before, Take(terminal));
    return measure;
}

struct Program {
    const char* Name;
    std::vector<std::string> Argv;
    std::vector<std::string> Env;
    std::function<bool(const PtyTerminal&)> FullScreen;
};

struct StartUp {
    double Ms = 0;
    size_t Bytes = 0;
    bool Ok = false;
};

StartUp Start(PtyTerminal& terminal, const Program& program, const std::string& term) {
    e2e::Launch launch;
    launch.Argv = program.Argv;
    launch.Env = program.Env;
    launch.Term = term;
    StartUp result;
    Clock::time_point start = Clock::now();
    if (!terminal.Start(launch))
        return result;
    while (!program.FullScreen(terminal)) {
        if (MsSince(start) > 5000)
            return result;
        terminal.PumpOnce(1);
    }
    result.Ms = MsSince(start);
    terminal.WaitQuiet(50, 2000);
    result.Bytes = terminal.BytesReceived();
    result.Ok = true;
    return result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// CPU seconds the process has used so far (user + system).
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long utime = 0;
    unsigned long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoul(field);
        if (i == 15)
            stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double IdlePercent(PtyTerminal& terminal, int seconds) {
    double before = CpuSeconds(terminal.Pid());
    Clock::time_point start = Clock::now();
    // Keep reading the terminal (an idle program should write nothing).
    while (MsSince(start) < seconds * 1000.0)
        terminal.PumpOnce(200);
    double spent = CpuSeconds(terminal.Pid()) - before;
    return 100.0 * spent / (MsSince(start) / 1000.0);
}

struct Options {
    int IdleSeconds = 60;
    int Repeat = 5;
    std::string Term = "xterm-256color";
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--idle-seconds" && i + 1 < argc) {
            options.IdleSeconds = std::atoi(argv[++i]);
        } else if (arg == "--repeat" && i + 1 < argc) {
            options.Repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--term" && i + 1 < argc) {
            options.Term = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--idle-seconds N] [--repeat N] [--term TYPE]\n",
                         argv[0]);
            return false;
        }
    }
    return true;
}

// Key bytes as xterm sends them in keypad-transmit mode (both programs set it).
struct Cmd {
    const char* Name;
    std::vector<std::string> ReaderKeys;
    std::vector<std::string> LessKeys;  // empty: less has no such command
};
const Cmd Commands[] = {
    {"PgDn", {"\x1b[6~"}, {"\x1b[6~"}},
    {"Down", {"\x1bOB"}, {"\x1bOB"}},
    {"Up", {"\x1bOA"}, {"\x1bOA"}},
    {"F1 (help)", {"\x1bOP"}, {}},
    {"F1 return (a key)", {" "}, {}},
    {"find (type \"print file\", Enter)", {"f", "print file", "\r"}, {"/", "print file", "\r"}},
};
constexpr size_t CommandCount = sizeof Commands / sizeof Commands[0];

struct Row {
    std::vector<double> Ms, Bytes, Changed;
};

// One program's figures over all runs: start-up and each command.
struct Figures {
    Row Start;
    Row Rows[CommandCount];
};

// One run of a program: its start-up, then each command it has.
bool MeasureRun(const Program& program, bool isReader, const std::string& term, Figures& figures) {
    PtyTerminal terminal;
    StartUp start = Start(terminal, program, term);
    if (!start.Ok) {
        std::fprintf(stderr, "bench: %s did not show its first screen\n", program.Name);
        return false;
    }
    figures.Start.Ms.push_back(start.Ms);
    figures.Start.Bytes.push_back(static_cast<double>(start.Bytes));
    // PgDn comes first, so that Up has somewhere to go.
    for (size_t c = 0; c < CommandCount; ++c) {
        const std::vector<std::string>& keys =
            isReader ? Commands[c].ReaderKeys : Commands[c].LessKeys;
        if (keys.empty())
            continue;
        Measure m = Command(terminal, keys);
        Row& row = figures.Rows[c];
        row.Ms.push_back(m.Ms);
        row.Bytes.push_back(static_cast<double>(m.Bytes));
        row.Changed.push_back(m.Changed);
    }
    terminal.Send(isReader ? "\x1b" : "q");
    terminal.WaitExit(2000);
    return true;
}

void PrintRow(const char* name, const Row& r, const Row& l) {
    double bytes = Median(r.Bytes);
    double cells = Median(r.Changed);
    std::printf("| %s | %.0f | %s | %s | %.1f | ", name, bytes,
                r.Changed.empty() ? "-" : std::to_string(static_cast<int>(cells)).c_str(),
                r.Changed.empty() || cells == 0
                    ? "-"
                    : (std::to_string(bytes / cells).substr(0, 4)).c_str(),
                Median(r.Ms));
    if (l.Bytes.empty()) {
        std::printf("- | - | - |\n");
    } else {
        std::printf(
            "%.0f | %s | %.1f |\n", Median(l.Bytes),
            l.Changed.empty() ? "-" : std::to_string(static_cast<int>(Median(l.Changed))).c_str(),
            Median(l.Ms));
    }
}

void PrintTable(const Figures& reader, const Figures& less) {
    std::printf(
        "| what | docreader bytes | changed cells | bytes/cell | ms | less bytes | less "
        "changed cells | less ms |\n|---|---|---|---|---|---|---|---|\n");
    PrintRow("start-up (to first full screen)", reader.Start, less.Start);
    for (size_t c = 0; c < CommandCount; ++c)
        PrintRow(Commands[c].Name, reader.Rows[c], less.Rows[c]);
}

// The reader's CPU use while it waits for a key, then in the help screen.
bool MeasureIdle(const Program& reader, const Options& options) {
    PtyTerminal terminal;
    if (!Start(terminal, reader, options.Term).Ok)
        return false;
    double waiting = IdlePercent(terminal, options.IdleSeconds);
    terminal.Send("\x1bOP");
    terminal.WaitForText("- Help -");
    terminal.WaitQuiet();
    double help = IdlePercent(terminal, options.IdleSeconds);
    terminal.Send("\x1b");
    terminal.WaitQuiet();
    terminal.Send("\x1b");
    terminal.WaitExit(2000);
    std::printf(
        "\nCPU while idle, %d s each: waiting for a key %.3f%% of a core; in the help "
        "screen %.3f%%\n",
        options.IdleSeconds, waiting, help);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    Documents docs;
    if (!MakeDocuments(docs)) {
        std::fprintf(stderr, "bench: cannot build the benchmark document\n");
        return 1;
    }
    std::vector<std::string> lines = DocumentLines();
    size_t documentBytes = 0;
    for (const std::string& line : lines)
        documentBytes += line.size() + 1;

    Program reader{"docreader", {docs.Reader}, {}, [](const PtyTerminal& t) {
                       return t.RowText(25).find("Esc: quit") != std::string::npos &&
                              e2e::StatusLineNumber(t) == 23 && t.RowText(24)[0] != ' ';
                   }};
    std::string line24 = lines[23];
    Program less{"less",
                 {"/usr/bin/less", docs.Plain},
                 {"LESS=", "LESSHISTFILE=-", "LESSKEY=/dev/null"},
                 [line24](const PtyTerminal& t) {
                     return t.RowText(24).rfind(line24, 0) == 0 && t.RowText(25)[0] != ' ';
                 }};

    std::printf("Document: %zu bytes, %zu lines; terminal %s, 80 x 25; median of %d runs\n\n",
                documentBytes, lines.size(), options.Term.c_str(), options.Repeat);
    Figures readerFigures, lessFigures;
    for (int run = 0; run < options.Repeat; ++run) {
        if (!MeasureRun(reader, true, options.Term, readerFigures) ||
            !MeasureRun(less, false, options.Term, lessFigures))
            return 1;
    }
    PrintTable(readerFigures, lessFigures);
    if (options.IdleSeconds > 0 && !MeasureIdle(reader, options))
        return 1;
    std::system(("rm -rf '" + docs.Dir + "'").c_str());
    return 0;
}
