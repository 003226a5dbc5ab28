// dos_scenarios: the host's half of the DOSBox tests. `prepare` reads the
// scenario table and, for one machine, writes the key files, the batch file
// and the DOSBox configuration that run DOCREADER.COM under the key feeder,
// and runs the same keys on the host build (the document taken from the .COM
// itself) to write the snapshots and files the DOS run must give. `check`
// compares the two cell by cell and byte by byte.
//
//   dos_scenarios prepare TABLE MACHINE READER.COM DOSDIR EXPECTDIR
//   dos_scenarios check TABLE MACHINE DOSDIR EXPECTDIR
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_block.h"
#include "platform/console.h"
#include "platform/host/host_console.h"
#include "platform/host/host_process.h"
#include "platform/host/pc_model.h"
#include "platform/process.h"
#include "tests/dos/byte_files.h"
#include "tests/dos/feeder_front.h"
#include "tests/dos/key_script.h"
#include "tests/dos/snapshot_file.h"
#include "tools/block_image.h"

namespace {

// Sets up and judges a comparison of the reader on DOS and on the host. Both commands read the
// same table with ReadTable and pass over scenarios that RunsOn rejects for the chosen machine.
// Prepare loads the document block once, then for each scenario writes its key file, runs it on
// the host in a child process and adds its lines to the batch file; DOSBox has to run that batch
// before check can find the DOS results. Trouble with arguments or files exits with 2, a
// difference between the runs with 1.
struct Machine {
    const char* Name;
    AdapterKind Adapter;
};

// The name is also written into the DOSBox configuration as its machine setting, so it must be one
// that DOSBox accepts.
const Machine Machines[] = {
    {"svga_s3", AdapterKind::Vga},
    {"ega", AdapterKind::Ega},
    {"cga", AdapterKind::Cga},
    {"hercules", AdapterKind::Monochrome},
};

struct Scenario {
    std::string Name;
    std::vector<std::string> Machines;  // empty: all
    std::vector<std::string> Params;
    bool Printer = false;
    bool File = false;
    uint8_t Rows = 25;
    int ExitCode = -1;      // -1: not asserted
    int StartMode = -1;     // the video mode the reader starts in; -1: the machine's own
    int StartAttr = -1;     // the attribute of every cell at start; -1: 07h
    int BlockKb = 0;        // the reader's memory block, in KB; 0: what DOS gives
    bool Refused = false;   // the reader refuses to start for want of memory
    bool FullDisk = false;  // OUTFILE goes to a drive with room for 2 KB only
    std::string HeldText;   // DOS's status row at the held mark, which no host run shows
    std::string Folder;     // a folder made beside the reader on both sides
    std::vector<ScriptItem> Keys;
    std::string Code;  // the DOS file names' stem: S01, S02, ...
};

// The file the print dialog offers; DOS shows host names in capitals.
const char* const OutputFileName = "OUTFILE";

// What the start-up code says when the BSS and its stack do not fit.
const char NotEnoughMemory[] = "Not enough memory\r\n";

// The 80-column twin a reader on a PC switches a 40-column mode to.
uint8_t EightyColumnMode(int mode) {
    return static_cast<uint8_t>(mode <= 1 ? mode + 2 : mode);
}

// Exit code 2 keeps a setup error apart from the 1 of a failed comparison. As it does not return,
// FindMachine can end with it and needs no value.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "dos_scenarios: %s\n", message.c_str());
    std::exit(2);
}

// "-" stands for an empty list, because the table needs a word in each column. "printer,rows=50"
// gives two parts.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    if (text == "-") {
        return parts;
    }
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        parts.push_back(part);
    }
    return parts;
}

void TakeOption(const std::string& option, Scenario& s, const std::string& where) {
    if (option == "printer") {
        s.Printer = true;
    } else if (option == "file") {
        s.File = true;
    } else if (option == "rows=50" || option == "rows=43") {
        s.Rows = static_cast<uint8_t>(std::atoi(option.c_str() + 5));
    } else if (option.rfind("param=", 0) == 0) {
        s.Params.push_back(option.substr(6));
    } else if (option.rfind("exit=", 0) == 0) {
        s.ExitCode = std::atoi(option.c_str() + 5);
    } else if (option.rfind("mode=", 0) == 0) {
        s.StartMode = std::atoi(option.c_str() + 5);
    } else if (option.rfind("attr=", 0) == 0) {
        s.StartAttr = static_cast<int>(std::strtol(option.c_str() + 5, nullptr, 16));
    } else if (option.rfind("block=", 0) == 0) {
        s.BlockKb = std::atoi(option.c_str() + 6);
    } else if (option == "refused") {
        s.Refused = true;
    } else if (option == "fulldisk") {
        s.FullDisk = true;
        s.File = true;
    } else if (option.rfind("folder=", 0) == 0) {
        s.Folder = option.substr(7);
    } else if (option.rfind("held=", 0) == 0) {
        s.HeldText = option.substr(5);
        std::replace(s.HeldText.begin(), s.HeldText.end(), '_', ' ');
    } else {
        Fail(where + ": unknown option \"" + option + "\"");
    }
}

std::vector<Scenario> ReadTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot read " + path);
    }
    std::vector<Scenario> scenarios;
    std::string line;
    // Comments and empty lines are counted too, so that messages name the line as an editor shows
    // it.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number);
        // The first colon ends the head of the line; later ones belong to the keys.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            Fail(where + ": no ':' before the keys");
        }
        std::istringstream head(line.substr(0, colon));
        std::string machines;
        std::string options;
        Scenario s;
        if (!(head >> s.Name >> machines >> options)) {
            Fail(where + ": name, machines and options come before the ':'");
        }
        if (machines != "all") {
            s.Machines = SplitList(machines);
        }
        for (const std::string& option : SplitList(options)) {
            TakeOption(option, s, where);
        }
        std::string error;
        if (!ParseKeyScript(line.substr(colon + 1), s.Keys, error)) {
            Fail(where + ": " + error);
        }
        // The code follows the scenario's place in the whole table, before machines are sorted
        // out. That gives prepare and check the same names; moving a line in the table between the
        // two would mix up their files.
        char code[8];
        std::snprintf(code, sizeof code, "S%02zu", scenarios.size() + 1);
        s.Code = code;
        scenarios.push_back(s);
    }
    return scenarios;
}

const Machine& FindMachine(const std::string& name) {
    for (const Machine& machine : Machines) {
        if (name == machine.Name) {
            return machine;
        }
    }
    Fail("unknown machine \"" + name + "\"");
}

// An empty list means all machines; otherwise the name must match exactly.
bool RunsOn(const Scenario& s, const std::string& machine) {
    if (s.Machines.empty()) {
        return true;
    }
    for (const std::string& name : s.Machines) {
        if (name == machine) {
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> ReadFileOrFail(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadBytes(path, bytes, error)) {
        Fail(error);
    }
    return bytes;
}

void WriteFileOrFail(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (!WriteBytes(path, bytes, error)) {
        Fail(error);
    }
}

// Line ends are written as given, so text for DOS has to bring its own CR LF.
void WriteText(const std::string& path, const std::string& text) {
    WriteFileOrFail(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A directory that is already there is accepted, so prepare can run again in the same place. The
// parent must exist, as mkdir makes one level.
void MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        Fail("cannot make " + path);
    }
}

// The block of READER.COM becomes the running program's block, so that the
// host shows the very document the .COM holds.
void LoadReaderBlock(const std::string& reader) {
    const std::vector<uint8_t> file = ReadFileOrFail(reader);
    const std::vector<size_t> blocks = builder::FindBlocks(file);
    // With no block there is nothing to show, and with two it would be unclear which one the
    // reader uses.
    if (blocks.size() != 1) {
        Fail(reader + ": not one document block in it");
    }
    std::memcpy(&TheDocumentBlock, file.data() + blocks[0], sizeof TheDocumentBlock);
}

// The scenario on the host, in a process of its own (the reader's globals
// start fresh) working in `dir`: its snapshots go to dir/SNAPSHOT, a
// printer's bytes to dir/LPT1.PRN, a file job's to dir/OUTFILE.
void RunOnHost(const Scenario& s, const Machine& machine, const std::string& dir) {
    MakeDirectory(dir);
    if (!s.Folder.empty()) {
        MakeDirectory(dir + "/" + s.Folder);
    }
    const std::string printer = dir + (s.Printer ? "/LPT1.PRN" : "/no-printer");
    if (s.Printer) {
        WriteText(printer, "");
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        Fail("cannot fork");
    }
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) {
            std::_Exit(2);
        }
        setenv("DOCREADER_LPT1", printer.c_str(), 1);
        std::vector<const char*> argv{"DOCREADER"};
        for (const std::string& param : s.Params) {
            argv.push_back(param.c_str());
        }
        PcModelReset(machine.Adapter, s.Rows,
                     s.StartMode < 0 ? 0xFF : EightyColumnMode(s.StartMode));
        ConsoleReset();
        if (s.StartAttr >= 0) {
            for (uint8_t row = 1; row <= 25; ++row) {
                PcModelFillRowCells(row, 1, 80, static_cast<uint16_t>(s.StartAttr << 8 | ' '));
            }
        }
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        FeederFrontSetUp(s.Keys, "SNAPSHOT");
        if (s.Refused) {
            ConsoleStartUp();
            ::WriteText(NotEnoughMemory, sizeof NotEnoughMemory - 1);
            ExitProgram(1);
        }
        RunProgram();
        std::_Exit(4);  // the program ends through the front's exit
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(s.Name + " on " + machine.Name + ": the host run failed");
    }
}

std::string HexText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

// STARTPC's options for the PC the reader starts on, or nothing.
std::string StartPcWords(const Scenario& s) {
    std::string words;
    if (s.StartMode >= 0) {
        words += " /M" + HexText(s.StartMode);
    }
    if (s.StartAttr >= 0) {
        words += " /A" + HexText(s.StartAttr);
    }
    if (s.BlockKb > 0) {
        words += " /K" + std::to_string(s.BlockKb);
    }
    return words.empty() ? words : "STARTPC.COM" + words;
}

// A full-disk scenario runs on drive D:, the small disk image, and its
// OUTFILE is copied back to C:.
std::string BatchLine(const Scenario& s, const Machine& machine) {
    const std::string c = s.FullDisk ? "C:\\" : "";
    std::string line = s.FullDisk ? "D:\r\n" : "";
    if (s.Printer) {
        line += "PRN17 " + s.Code + ".PRN FEEDKEYS.COM ";
    } else {
        line += c + "FEEDKEYS ";
    }
    const std::string startPc = StartPcWords(s);
    line += c + s.Code + ".KEY " + c + s.Code + ".SNP " +
            (startPc.empty() ? "" : c + startPc + " ") + c + "DOCREAD.COM";
    for (const std::string& param : s.Params) {
        line += " " + param;
    }
    line += "\r\n";
    if (s.FullDisk) {
        line += std::string("C:\r\nif exist D:") + OutputFileName + " copy D:" + OutputFileName +
                " " + s.Code + ".OUT >NUL\r\n";
    } else if (s.File) {
        line += std::string("if exist ") + OutputFileName + " ren " + OutputFileName + " " +
                s.Code + ".OUT\r\n";
    }
    if (s.StartMode >= 0) {
        line += std::string("STARTPC /M") +
                (machine.Adapter == AdapterKind::Monochrome ? "7" : "3") + "\r\n";
    }
    return line;
}

// The disk image the shell script makes for full-disk scenarios.
const char* const FullDiskImage = "FULL.IMG";

std::string DosboxConfig(const Machine& machine, const std::string& dosDir, bool fullDisk) {
    std::string mounts = "mount c \"" + dosDir + "\"\n";
    if (fullDisk) {
        mounts += "imgmount d \"" + dosDir + "/" + FullDiskImage + "\" -t floppy\n";
    }
    return std::string("[sdl]\noutput=surface\n[dosbox]\nmachine=") + machine.Name +
           "\nmemsize=16\n[cpu]\ncore=auto\ncycles=max\n[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\n[autoexec]\n" +
           mounts + "c:\ncall RUN.BAT\nexit\n";
}

int Prepare(const std::string& table, const std::string& machineName, const std::string& reader,
            const std::string& dosDir, const std::string& expectDir) {
    const Machine& machine = FindMachine(machineName);
    LoadReaderBlock(reader);
    MakeDirectory(dosDir);
    MakeDirectory(expectDir);
    std::string batch = "@echo off\r\n";
    bool fullDisk = false;
    for (const Scenario& s : ReadTable(table)) {
        if (!RunsOn(s, machine.Name)) {
            continue;
        }
        WriteFileOrFail(dosDir + "/" + s.Code + ".KEY", KeyFileBytes(s.Keys, s.Rows != 25));
        if (!s.Folder.empty()) {
            MakeDirectory(dosDir + "/" + s.Folder);
        }
        RunOnHost(s, machine, expectDir + "/" + s.Code);
        batch += BatchLine(s, machine);
        fullDisk = fullDisk || s.FullDisk;
    }
    WriteText(dosDir + "/RUN.BAT", batch);
    WriteText(dosDir + "/dosbox.conf", DosboxConfig(machine, dosDir, fullDisk));
    return 0;
}

bool ReadSnapshotFile(const std::string& path, SnapshotFile& file, std::string& error) {
    std::vector<uint8_t> bytes;
    // Parsing is tried only after a successful read, so the error text belongs to the step that
    // failed.
    return ReadBytes(path, bytes, error) && ParseSnapshots(bytes, file, error);
}

// The first byte where two outputs part, or where one ends.
std::string FirstDifference(const std::vector<uint8_t>& host, const std::vector<uint8_t>& dos) {
    // Bytes count from 0. If one output is the start of the other, the result is the shorter
    // length: "ab" against "abc" parts at byte 2.
    size_t i = 0;
    while (i < host.size() && i < dos.size() && host[i] == dos[i]) {
        ++i;
    }
    return "host " + std::to_string(host.size()) + " bytes, DOS " + std::to_string(dos.size()) +
           ", first difference at byte " + std::to_string(i);
}

void CompareOutput(const std::string& what, const std::string& hostPath, const std::string& dosPath,
                   std::vector<std::string>& problems) {
    std::vector<uint8_t> host;
    std::vector<uint8_t> dos;
    std::string error;
    // An unreadable file is one problem of the scenario and does not end the program, so the
    // remaining scenarios are still checked.
    if (!ReadBytes(hostPath, host, error)) {
        problems.push_back(what + ": " + error);
        return;
    }
    if (!ReadBytes(dosPath, dos, error)) {
        problems.push_back(what + ": " + error);
        return;
    }
    if (host != dos) {
        problems.push_back(what + ": " + FirstDifference(host, dos));
    }
}

// The snapshot that a scenario's first held mark takes (counted among all
// marks), or -1.
int HeldSnapshotIndex(const Scenario& s) {
    int index = 0;
    for (const ScriptItem& item : s.Keys) {
        if (item.Kind == ItemKind::HeldMark) {
            return index;
        }
        if (item.Kind == ItemKind::Mark || item.Kind == ItemKind::BusyMark) {
            ++index;
        }
    }
    return -1;
}

std::string StatusRowText(const Snapshot& snapshot) {
    std::string text;
    const size_t start = (size_t{snapshot.Rows} - 1) * 160;
    for (size_t i = start; i + 1 < snapshot.Cells.size(); i += 2) {
        text += static_cast<char>(snapshot.Cells[i]);
    }
    return text;
}

// A message that only DOS gives (a full disk, a name the host takes as a
// file): the status row that DOS held at the held mark is checked on its
// own and that snapshot left out of the comparison.
void CheckHeldText(const Scenario& s, SnapshotFile& host, SnapshotFile& dos,
                   std::vector<std::string>& problems) {
    const int held = HeldSnapshotIndex(s);
    if (held < 0 || static_cast<size_t>(held) >= dos.Snapshots.size()) {
        problems.push_back("no snapshot at the held mark");
        return;
    }
    if (StatusRowText(dos.Snapshots[static_cast<size_t>(held)]).rfind(s.HeldText, 0) != 0) {
        problems.push_back("the status row at the held mark does not begin with \"" + s.HeldText +
                           "\": \"" + StatusRowText(dos.Snapshots[static_cast<size_t>(held)]) +
                           "\"");
    }
    dos.Snapshots.erase(dos.Snapshots.begin() + held);
    if (static_cast<size_t>(held) < host.Snapshots.size()) {
        host.Snapshots.erase(host.Snapshots.begin() + held);
    }
}

// The host's disk never fills: the file DOS kept must be a shorter start of
// the host's.
void CheckFullDisk(const Scenario& s, const std::string& hostDir, const std::string& dosDir,
                   std::vector<std::string>& problems) {
    std::vector<uint8_t> whole;
    std::vector<uint8_t> kept;
    std::string error;
    if (!ReadBytes(hostDir + "/" + OutputFileName, whole, error) ||
        !ReadBytes(dosDir + "/" + s.Code + ".OUT", kept, error)) {
        problems.push_back("the file: " + error);
        return;
    }
    if (kept.empty() || kept.size() >= whole.size() ||
        !std::equal(kept.begin(), kept.end(), whole.begin())) {
        problems.push_back(
            "the file on the full disk is not a shorter start of the job's output: " +
            FirstDifference(whole, kept));
    }
}

// Where a scenario set the PC up, the end to compare with is what the
// reader must give back, not what the host's run of the same console gave.
// A 40-column mode comes back at every end, its 40 x 25 cells blank in the
// attribute found at start (the rest of video memory as the BIOS's mode set
// cleared it) and the cursor at the top left; Esc clears the screen in the
// attribute found at start, bit 7 (blink or a bright background) cleared.
void ExpectStartScreenBack(const Scenario& s, SnapshotFile& host) {
    if (host.Snapshots.empty()) {
        return;
    }
    Snapshot& end = host.Snapshots.back();
    const uint8_t attr = static_cast<uint8_t>(s.StartAttr < 0 ? 0x07 : s.StartAttr & 0x7F);
    if (s.StartMode >= 0) {
        end.VideoMode = static_cast<uint8_t>(s.StartMode);
        end.CursorColumn0 = 0;
        end.CursorRow0 = 0;
        for (size_t i = 0; i + 1 < end.Cells.size(); i += 2) {
            end.Cells[i] = ' ';
            end.Cells[i + 1] = i < 40 * 25 * 2 ? attr : 0x07;
        }
    } else if (s.StartAttr >= 0 && s.ExitCode == 0) {
        for (size_t i = 0; i + 1 < end.Cells.size(); i += 2) {
            end.Cells[i] = ' ';
            end.Cells[i + 1] = attr;
        }
    }
}

std::vector<std::string> CheckScenario(const Scenario& s, const std::string& dosDir,
                                       const std::string& expectDir) {
    const std::string hostDir = expectDir + "/" + s.Code;
    std::vector<std::string> problems;
    SnapshotFile host;
    SnapshotFile dos;
    std::string error;
    if (!ReadSnapshotFile(hostDir + "/SNAPSHOT", host, error)) {
        return {"host snapshots: " + error};
    }
    if (!ReadSnapshotFile(dosDir + "/" + s.Code + ".SNP", dos, error)) {
        return {"DOS snapshots (did the reader end?): " + error};
    }
    ExpectStartScreenBack(s, host);
    if (!s.HeldText.empty()) {
        CheckHeldText(s, host, dos, problems);
    }
    if (s.FullDisk) {
        CheckFullDisk(s, hostDir, dosDir, problems);
    }
    const std::vector<std::string> differences = CompareSnapshots(host, dos, 8);
    problems.insert(problems.end(), differences.begin(), differences.end());
    if (s.ExitCode >= 0 && !host.Snapshots.empty() &&
        host.Snapshots.back().ExitCode != s.ExitCode) {
        problems.push_back("exit code " + std::to_string(host.Snapshots.back().ExitCode) +
                           " on the host, not " + std::to_string(s.ExitCode));
    }
    if (s.File && !s.FullDisk) {
        CompareOutput("the file", hostDir + "/" + OutputFileName, dosDir + "/" + s.Code + ".OUT",
                      problems);
    }
    if (s.Printer) {
        CompareOutput("the printer's bytes", hostDir + "/LPT1.PRN", dosDir + "/" + s.Code + ".PRN",
                      problems);
    }
    return problems;
}

int Check(const std::string& table, const std::string& machineName, const std::string& dosDir,
          const std::string& expectDir) {
    const Machine& machine = FindMachine(machineName);
    int failed = 0;
    for (const Scenario& s : ReadTable(table)) {
        if (!RunsOn(s, machine.Name)) {
            continue;
        }
        const std::vector<std::string> problems = CheckScenario(s, dosDir, expectDir);
        // Each scenario gets its line, and the loop goes on after a failure, so one run shows all
        // differences for the machine.
        std::printf("%s %-9s %s\n", problems.empty() ? "ok  " : "FAIL", machine.Name,
                    s.Name.c_str());
        for (const std::string& problem : problems) {
            std::printf("       %s\n", problem.c_str());
        }
        failed += problems.empty() ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's name is left out, so prepare with its five arguments makes six entries and
    // check with its four makes five.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "prepare") {
        return Prepare(args[1], args[2], args[3], args[4], args[5]);
    }
    if (args.size() == 5 && args[0] == "check") {
        return Check(args[1], args[2], args[3], args[4]);
    }
    std::fprintf(stderr,
                 "usage: dos_scenarios prepare TABLE MACHINE READER.COM DOSDIR EXPECTDIR\n"
                 "       dos_scenarios check TABLE MACHINE DOSDIR EXPECTDIR\n");
    return 2;
}
