// The reader's benchmark against less, in one run for each terminal type:
// bytes written per command against the cells that changed on screen,
// start-up time, peak memory, instructions per command (under callgrind,
// when valgrind is installed), a flood of 2,000 Down keys in one write,
// wake-ups while each waits for a key (the reader in its help box), and the
// reader's print job of a document full of style codes it drops.
//
//   docreader_bench [--repeat N] [--term TYPE]... [--idle-seconds N] [--no-callgrind]
//
// Everything runs through the end-to-end harness: a pseudo-terminal with
// libvterm behind it, so "bytes" are exactly what a terminal would receive
// and "changed cells" are the cells whose glyph or colours differ on screen.
#include <sys/stat.h>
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
using e2e::Key;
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
            if (line.size() + std::strlen(word) + 1 > 78) {
                break;
            }
            if (!line.empty()) {
                line += ' ';
            }
            line += word;
        }
        total += line.size() + 1;
        lines.push_back(line);
    }
    return lines;
}

// The flood's document: its lines are their own numbers, 1 to 2050.
constexpr int kFloodLines = 2050;
constexpr int kFloodKeys = 2000;

struct Documents {
    std::string Dir;
    std::string Reader;  // the reader with the prose inside
    std::string Plain;   // the title and the same lines for less
    std::string FloodReader, FloodPlain;
    std::string PrintReader;  // 200 style codes that a job without Epson codes drops
    std::string Printer;      // the file that stands for LPT1
};

bool Build(const std::string& source, const std::string& reader, bool markup) {
    std::string command = std::string("'") + DOCREADER_BUILDER + "' " +
                          (markup ? "--markup " : "") + "--reader '" + DOCREADER_BARE + "' '" +
                          source + "' '" + reader + "' >/dev/null";
    return std::system(command.c_str()) == 0;
}

bool MakeDocuments(Documents& docs) {
    char dirTemplate[] = "/tmp/docreader-bench-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        return false;
    }
    docs.Dir = dirTemplate;
    docs.Plain = docs.Dir + "/document.txt";
    docs.Reader = docs.Dir + "/reader";
    {
        std::ofstream plain(docs.Plain);
        std::ofstream source(docs.Dir + "/source.txt");
        source << "f Benchmark document\n";
        // less shows the title as its first line: both programs then have
        // the same text on the same rows, and each command brings in the
        // same lines.
        plain << " Benchmark document\n";
        for (const std::string& line : DocumentLines()) {
            plain << line << '\n';
            source << line << '\n';
        }
    }
    docs.FloodPlain = docs.Dir + "/flood.txt";
    docs.FloodReader = docs.Dir + "/flood-reader";
    {
        std::ofstream plain(docs.FloodPlain);
        std::ofstream source(docs.Dir + "/flood-source.txt");
        source << "f Flood\n";
        for (int line = 1; line <= kFloodLines; ++line) {
            plain << line << '\n';
            source << line << '\n';
        }
    }
    docs.PrintReader = docs.Dir + "/print-reader";
    {
        std::ofstream source(docs.Dir + "/print-source.txt");
        source << "f Print job of dropped codes\n";
        for (int line = 1; line <= 100; ++line) {
            source << "{b}" << line << "{/b}\n";
        }
    }
    docs.Printer = docs.Dir + "/printer";
    std::ofstream(docs.Printer).close();
    return Build(docs.Dir + "/source.txt", docs.Reader, false) &&
           Build(docs.Dir + "/flood-source.txt", docs.FloodReader, false) &&
           Build(docs.Dir + "/print-source.txt", docs.PrintReader, true);
}

std::vector<Cell> Take(const PtyTerminal& terminal) {
    std::vector<Cell> cells;
    for (int row = 1; row <= terminal.Rows(); ++row) {
        for (int column = 1; column <= terminal.Cols(); ++column) {
            cells.push_back(terminal.At(column, row));
        }
    }
    return cells;
}

int ChangedCells(const std::vector<Cell>& before, const std::vector<Cell>& after) {
    int changed = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const Cell& a = before[i];
        const Cell& b = after[i];
        bool blank = a.Codepoint == ' ' && b.Codepoint == ' ';  // shows no bold
        if (a.Codepoint != b.Codepoint || a.Fg != b.Fg || a.Bg != b.Bg ||
            (a.Bold != b.Bold && !blank) || a.Underline != b.Underline || a.Reverse != b.Reverse) {
            ++changed;
        }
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
    std::vector<Cell> before = Take(terminal);
    terminal.ResetReceived();
    double last = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The time counts from the last part (for a find, its Enter).
        Clock::time_point start = Clock::now();
        last = 0;
        terminal.Send(parts[i]);
        while (terminal.PumpOnce(i + 1 < parts.size() ? 40 : 60)) {
            last = MsSince(start);
        }
    }
    Measure measure;
    measure.Bytes = terminal.BytesReceived();
    measure.Ms = last;
    measure.Changed = ChangedCells(before, Take(terminal));
    return measure;
}

// One of the two programs: how it starts, how it shows that its first screen
// is complete, and its keys.
struct Program {
    const char* Name;
    std::vector<std::string> Argv;
    std::vector<std::string> Env;
    std::function<bool(const PtyTerminal&)> FullScreen;
    std::string Quit;
};

bool Start(PtyTerminal& terminal, const Program& program, const std::string& term,
           double* ms = nullptr, int waitMs = 5000) {
    e2e::Launch launch;
    launch.Argv = program.Argv;
    launch.Env = program.Env;
    launch.Term = term;
    Clock::time_point start = Clock::now();
    if (!terminal.Start(launch)) {
        return false;
    }
    while (!program.FullScreen(terminal)) {
        if (MsSince(start) > waitMs) {
            return false;
        }
        terminal.PumpOnce(1);
    }
    if (ms != nullptr) {
        *ms = MsSince(start);
    }
    terminal.WaitQuiet(50, 2000);
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A field of /proc/PID/status ("VmHWM", "voluntary_ctxt_switches"), as a number.
long StatusField(pid_t pid, const char* name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t length = std::strlen(name);
    while (std::getline(status, line)) {
        if (line.compare(0, length, name) == 0 && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

// Times the process was woken (it gave up the processor, or had it taken)
// per second over `seconds`, while the harness reads what it writes.
double WakeUpsPerSecond(PtyTerminal& terminal, int seconds) {
    long before = StatusField(terminal.Pid(), "voluntary_ctxt_switches") +
                  StatusField(terminal.Pid(), "nonvoluntary_ctxt_switches");
    Clock::time_point start = Clock::now();
    while (MsSince(start) < seconds * 1000.0) {
        terminal.PumpOnce(200);
    }
    long after = StatusField(terminal.Pid(), "voluntary_ctxt_switches") +
                 StatusField(terminal.Pid(), "nonvoluntary_ctxt_switches");
    return static_cast<double>(after - before) / (MsSince(start) / 1000.0);
}

bool HaveValgrind() {
    return std::system("valgrind --version >/dev/null 2>&1") == 0;
}

// Instructions the program executes (callgrind's total) from its start to
// its end, with the keys sent one after the other in between.
long Instructions(const Program& program, const std::string& term,
                  const std::vector<std::string>& keys, const std::string& dir) {
    std::string out = dir + "/callgrind.out";
    std::remove(out.c_str());
    Program traced = program;
    traced.Argv = {"/usr/bin/env", "valgrind", "--tool=callgrind", "-q",
                   "--callgrind-out-file=" + out};
    // valgrind finds the program in PATH only by a path.
    traced.Argv.insert(traced.Argv.end(), program.Argv.begin(), program.Argv.end());
    PtyTerminal terminal;
    if (!Start(terminal, traced, term, nullptr, 60000)) {
        return -1;
    }
    for (const std::string& key : keys) {
        terminal.Send(key);
        terminal.WaitQuiet(150, 10000);
    }
    terminal.Send(program.Quit);
    if (!terminal.WaitExit(30000).Finished) {
        return -1;
    }
    std::ifstream file(out);
    std::string line;
    long total = -1;
    while (std::getline(file, line)) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
            total = std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return total;
}

// The figures of one program on one terminal type.
struct Row {
    std::vector<double> Bytes, Changed, Ms;
};

struct Figures {
    Row Start;
    std::vector<Row> Commands;
    Row Exit;
    std::vector<double> RssKb;
    long StartInstructions = -1, DownInstructions = -1, PageInstructions = -1;
    int FloodActed = -1;
    double FloodMs = 0;
    size_t FloodBytes = 0;
    double IdleWakeups = -1, HelpWakeups = -1;
    double PrintJobMs = -1;
};

struct Cmd {
    const char* Name;
    std::vector<std::vector<Key>> ReaderKeys;  // the parts, as keys ...
    std::vector<std::string> ReaderText;       // ... or as text
    std::vector<std::string> LessKeys;         // empty: less has no such command
};

// The bytes of one part of a command as the reader's terminal sends it.
std::vector<std::string> ReaderParts(const PtyTerminal& terminal, const std::string& term,
                                     const Cmd& cmd) {
    std::vector<std::string> parts;
    for (const std::vector<Key>& keys : cmd.ReaderKeys) {
        std::string bytes;
        for (Key key : keys) {
            bytes += e2e::KeyBytes(terminal, term, key);
        }
        parts.push_back(bytes);
    }
    for (const std::string& text : cmd.ReaderText) {
        parts.push_back(text);
    }
    return parts;
}

// less's own keys (the same on every terminal): the ones people use.
const Cmd kCommands[] = {
    {"PgDn", {{Key::PgDn}}, {}, {" "}},
    {"PgDn", {{Key::PgDn}}, {}, {" "}},
    {"PgUp", {{Key::PgUp}}, {}, {"b"}},
    {"Down", {{Key::Down}}, {}, {"j"}},
    {"Up", {{Key::Up}}, {}, {"k"}},
    {"5 x Down, one at a time",
     {{Key::Down}, {Key::Down}, {Key::Down}, {Key::Down}, {Key::Down}},
     {},
     {"j", "j", "j", "j", "j"}},
    {"5 x Up, one at a time",
     {{Key::Up}, {Key::Up}, {Key::Up}, {Key::Up}, {Key::Up}},
     {},
     {"k", "k", "k", "k", "k"}},
    {"End", {{Key::End}}, {}, {"G"}},
    {"Home", {{Key::Home}}, {}, {"g"}},
    {"find (\"print file\", Enter)", {}, {"f", "print file", "\r"}, {"/", "print file", "\r"}},
    {"F1 (help)", {{Key::F1}}, {}, {}},
    {"help closed (a key)", {{Key::Space}}, {}, {}},
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

void RunCommands(const Program& program, bool isReader, const std::string& term,
                 const Documents& docs, Figures& f) {
    PtyTerminal terminal;
    double ms = 0;
    if (!Start(terminal, program, term, &ms)) {
        std::fprintf(stderr, "bench: %s did not show its first screen on %s\n", program.Name,
                     term.c_str());
        std::exit(1);
    }
    (void)docs;
    f.Start.Ms.push_back(ms);
    f.Start.Bytes.push_back(static_cast<double>(terminal.BytesReceived()));
    f.Commands.resize(kCommandCount);
    for (size_t c = 0; c < kCommandCount; ++c) {
        std::vector<std::string> parts =
            isReader ? ReaderParts(terminal, term, kCommands[c]) : kCommands[c].LessKeys;
        if (parts.empty()) {
            continue;
        }
        Measure m = Command(terminal, parts);
        f.Commands[c].Bytes.push_back(static_cast<double>(m.Bytes));
        f.Commands[c].Changed.push_back(m.Changed);
        f.Commands[c].Ms.push_back(m.Ms);
    }
    f.RssKb.push_back(static_cast<double>(StatusField(terminal.Pid(), "VmHWM")));
    terminal.ResetReceived();
    Clock::time_point quit = Clock::now();
    terminal.Send(program.Quit);
    terminal.WaitExit(3000);
    f.Exit.Bytes.push_back(static_cast<double>(terminal.BytesReceived()));
    f.Exit.Ms.push_back(MsSince(quit));
}

// 2,000 Down keys in one write: how many were acted on (the line the
// reader's status row or less's first row shows), how long until the
// output settled (less the 300 ms of quiet that tell it), and the bytes.
void RunFlood(const Program& program, bool isReader, const std::string& term, Figures& f) {
    PtyTerminal terminal;
    if (!Start(terminal, program, term)) {
        return;
    }
    std::string keys;
    std::string down = isReader ? e2e::KeyBytes(terminal, term, Key::Down) : "j";
    for (int i = 0; i < kFloodKeys; ++i) {
        keys += down;
    }
    terminal.ResetReceived();
    Clock::time_point start = Clock::now();
    terminal.Send(keys);
    terminal.WaitQuiet(300, 60000);
    f.FloodMs = MsSince(start) - 300;
    f.FloodBytes = terminal.BytesReceived();
    if (isReader) {
        f.FloodActed = e2e::StatusLineNumber(terminal) - (terminal.Rows() - 2);
    } else {
        f.FloodActed = std::atoi(terminal.RowText(1).c_str()) - 1;
    }
    terminal.Send(program.Quit);
    terminal.WaitExit(3000);
}

// Wake-ups per second while waiting for a key; the reader also in its help box.
void RunIdle(const Program& program, bool isReader, const std::string& term, int seconds,
             Figures& f) {
    PtyTerminal terminal;
    if (!Start(terminal, program, term)) {
        return;
    }
    f.IdleWakeups = WakeUpsPerSecond(terminal, seconds);
    if (isReader) {
        terminal.Send(e2e::KeyBytes(terminal, term, Key::F1));
        terminal.WaitForText("- Press any key to exit help -");
        terminal.WaitQuiet(100, 2000);
        f.HelpWakeups = WakeUpsPerSecond(terminal, seconds);
        terminal.Send(" ");
        terminal.WaitQuiet(100, 2000);
    }
    terminal.Send(program.Quit);
    terminal.WaitExit(3000);
}

// The reader prints the document of 200 style codes to LPT1 without Epson
// codes, so that the job drops them all: the time from the last answer to
// the status row back.
void RunPrintJob(const Documents& docs, const std::string& term, Figures& f) {
    Program printer{"docreader",
                    {docs.PrintReader},
                    {"DOCREADER_LPT1=" + docs.Printer},
                    [](const PtyTerminal& t) {
                        return t.RowText(t.Rows()).find("Esc: quit") != std::string::npos;
                    },
                    "\x1b"};
    PtyTerminal terminal;
    if (!Start(terminal, printer, term)) {
        return;
    }
    const char* const answers[] = {"p", "p", "w", "\r", "n"};
    for (const char* answer : answers) {
        terminal.Send(answer);
        terminal.WaitQuiet(60, 2000);
    }
    Clock::time_point start = Clock::now();
    terminal.Send("n");
    while (MsSince(start) < 60000) {
        terminal.PumpOnce(1);
        if (terminal.RowText(terminal.Rows()).find("Esc: quit") != std::string::npos) {
            break;
        }
    }
    f.PrintJobMs = MsSince(start);
    terminal.Send("\x1b");
    terminal.WaitExit(3000);
}

// The instructions of a run from start to exit, and per Down and per PgDn
// the difference that 10 Downs or 4 PgDns make.
void CountInstructions(const Program& program, bool isReader, const std::string& term,
                       const Documents& docs, Figures& f) {
    const int downs = 10;
    const int pages = 4;
    std::string down = "j";
    std::string page = " ";
    if (isReader) {
        // The reader's key bytes follow the cursor-key mode it sets.
        PtyTerminal probe;
        if (!Start(probe, program, term)) {
            return;
        }
        down = e2e::KeyBytes(probe, term, Key::Down);
        page = e2e::KeyBytes(probe, term, Key::PgDn);
        probe.Send(program.Quit);
        probe.WaitExit(3000);
    }
    long bare = Instructions(program, term, {}, docs.Dir);
    long withDowns = Instructions(program, term, std::vector<std::string>(downs, down), docs.Dir);
    long withPages = Instructions(program, term, std::vector<std::string>(pages, page), docs.Dir);
    f.StartInstructions = bare;
    if (bare >= 0 && withDowns >= 0) {
        f.DownInstructions = (withDowns - bare) / downs;
    }
    if (bare >= 0 && withPages >= 0) {
        f.PageInstructions = (withPages - bare) / pages;
    }
}

std::string Number(double value, int decimals = 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Ratio(double ours, double theirs) {
    if (theirs <= 0) {
        return "-";
    }
    return Number(ours / theirs, 2);
}

std::string Count(long value) {
    return value < 0 ? "-" : Number(static_cast<double>(value));
}

void PrintTerminal(const std::string& term, const Figures& r, const Figures& l, int repeat) {
    std::printf("\n### TERM=%s (median of %d runs)\n\n", term.c_str(), repeat);
    std::printf(
        "| what | docreader bytes | less bytes | ratio | changed cells (docreader / less) | "
        "docreader ms | less ms |\n|---|---|---|---|---|---|---|\n");
    auto row = [](const std::string& name, const Row& a, const Row& b) {
        std::string cells = a.Changed.empty()
                                ? "-"
                                : Number(Median(a.Changed)) + " / " +
                                      (b.Changed.empty() ? "-" : Number(Median(b.Changed)));
        std::printf(
            "| %s | %s | %s | %s | %s | %s | %s |\n", name.c_str(), Number(Median(a.Bytes)).c_str(),
            b.Bytes.empty() ? "-" : Number(Median(b.Bytes)).c_str(),
            b.Bytes.empty() ? "-" : Ratio(Median(a.Bytes), Median(b.Bytes)).c_str(), cells.c_str(),
            Number(Median(a.Ms), 1).c_str(), b.Ms.empty() ? "-" : Number(Median(b.Ms), 1).c_str());
    };
    row("start-up (to first full screen)", r.Start, l.Start);
    for (size_t c = 0; c < kCommandCount; ++c) {
        row(kCommands[c].Name + std::string(c == 1 ? " again" : ""), r.Commands[c], l.Commands[c]);
    }
    row("exit (Esc / q)", r.Exit, l.Exit);

    std::printf("\n| figure | docreader | less | ratio |\n|---|---|---|---|\n");
    std::printf("| start-up ms | %s | %s | %s |\n", Number(Median(r.Start.Ms), 2).c_str(),
                Number(Median(l.Start.Ms), 2).c_str(),
                Ratio(Median(r.Start.Ms), Median(l.Start.Ms)).c_str());
    std::printf("| peak RSS kB | %s | %s | %s |\n", Number(Median(r.RssKb)).c_str(),
                Number(Median(l.RssKb)).c_str(), Ratio(Median(r.RssKb), Median(l.RssKb)).c_str());
    auto instructions = [](const char* name, long a, long b) {
        std::printf(
            "| instructions, %s | %s | %s | %s |\n", name, Count(a).c_str(), Count(b).c_str(),
            a < 0 || b < 0 ? "-" : Ratio(static_cast<double>(a), static_cast<double>(b)).c_str());
    };
    instructions("start and exit", r.StartInstructions, l.StartInstructions);
    instructions("per Down", r.DownInstructions, l.DownInstructions);
    instructions("per PgDn", r.PageInstructions, l.PageInstructions);
    std::printf("| flood: keys acted on of %d | %d | %d | - |\n", kFloodKeys, r.FloodActed,
                l.FloodActed);
    std::printf("| flood: ms to settle | %s | %s | %s |\n", Number(r.FloodMs).c_str(),
                Number(l.FloodMs).c_str(), Ratio(r.FloodMs, l.FloodMs).c_str());
    std::printf(
        "| flood: bytes | %zu | %zu | %s |\n", r.FloodBytes, l.FloodBytes,
        Ratio(static_cast<double>(r.FloodBytes), static_cast<double>(l.FloodBytes)).c_str());
    if (r.IdleWakeups >= 0) {
        std::printf("| wake-ups per second, waiting for a key | %s | %s | - |\n",
                    Number(r.IdleWakeups, 2).c_str(), Number(l.IdleWakeups, 2).c_str());
        std::printf("| wake-ups per second, in the help box | %s | - | - |\n",
                    Number(r.HelpWakeups, 2).c_str());
    }
    std::printf("| print job of 200 dropped codes, ms | %s | - | - |\n",
                Number(r.PrintJobMs, 1).c_str());
    std::fflush(stdout);
}

}  // namespace

struct BenchOptions {
    int IdleSeconds = 5;
    int Repeat = 5;
    bool Callgrind = true;
    std::vector<std::string> Terms;
};

// The command line; false after printing the usage.
bool ParseBenchOptions(int argc, char** argv, BenchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--idle-seconds" && i + 1 < argc) {
            options.IdleSeconds = std::atoi(argv[++i]);
        } else if (arg == "--repeat" && i + 1 < argc) {
            options.Repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--term" && i + 1 < argc) {
            options.Terms.push_back(argv[++i]);
        } else if (arg == "--no-callgrind") {
            options.Callgrind = false;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--repeat N] [--term TYPE]... [--idle-seconds N] "
                         "[--no-callgrind]\n",
                         argv[0]);
            return false;
        }
    }
    if (options.Terms.empty()) {
        options.Terms = {"xterm-256color", "tmux-256color", "screen", "linux", "xterm"};
    }
    return true;
}

// The reader on a built document: settled once its first page and status
// row are up.
Program ReaderProgram(const std::string& path) {
    return Program{"docreader",
                   {path},
                   {},
                   [](const PtyTerminal& t) {
                       return t.RowText(t.Rows()).find("Esc: quit") != std::string::npos &&
                              e2e::StatusLineNumber(t) == t.Rows() - 2 &&
                              t.RowText(t.Rows() - 1)[0] != ' ';
                   },
                   "\x1b"};
}

// less on the same text: settled once the page's last line is up.
Program LessProgram(const std::string& path, const std::string& lastLine) {
    return Program{"less",
                   // A page of 22 lines, as the reader's page forward and
                   // back keep one line of its 23: both programs then show
                   // the same lines on rows 2 to 24 after each command.
                   {"/usr/bin/less", "-z-3", path},
                   {"LESS=", "LESSHISTFILE=-", "LESSKEY=/dev/null"},
                   [lastLine](const PtyTerminal& t) {
                       return t.RowText(t.Rows() - 1).rfind(lastLine, 0) == 0 &&
                              t.RowText(t.Rows())[0] != ' ';
                   },
                   "q"};
}

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, options)) {
        return 2;
    }
    const int repeat = options.Repeat;
    const int idleSeconds = options.IdleSeconds;
    const bool callgrind = options.Callgrind && HaveValgrind();
    Documents docs;
    if (!MakeDocuments(docs)) {
        std::fprintf(stderr, "bench: cannot build the benchmark documents\n");
        return 1;
    }
    std::vector<std::string> lines = DocumentLines();
    size_t documentBytes = 0;
    for (const std::string& line : lines) {
        documentBytes += line.size() + 1;
    }

    Program reader = ReaderProgram(docs.Reader);
    Program less = LessProgram(docs.Plain, lines[22]);
    Program floodReader = ReaderProgram(docs.FloodReader);
    Program floodLess = LessProgram(docs.FloodPlain, "24");

    std::printf(
        "Document: %zu bytes, %zu lines; 80 x 25; %d runs a terminal; callgrind %s; idle %d s\n",
        documentBytes, lines.size(), repeat, callgrind ? "on" : "off", idleSeconds);
    for (const std::string& term : options.Terms) {
        Figures r, l;
        for (int run = 0; run < repeat; ++run) {
            RunCommands(reader, true, term, docs, r);
            RunCommands(less, false, term, docs, l);
        }
        RunFlood(floodReader, true, term, r);
        RunFlood(floodLess, false, term, l);
        if (idleSeconds > 0) {
            RunIdle(reader, true, term, idleSeconds, r);
            RunIdle(less, false, term, idleSeconds, l);
        }
        RunPrintJob(docs, term, r);
        if (callgrind) {
            CountInstructions(reader, true, term, docs, r);
            CountInstructions(less, false, term, docs, l);
        }
        PrintTerminal(term, r, l, repeat);
    }
    std::system(("rm -rf '" + docs.Dir + "'").c_str());
    return 0;
}
