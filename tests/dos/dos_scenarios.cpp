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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_block.h"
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

struct Machine {
    const char* Name;
    AdapterKind Adapter;
};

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
    int ExitCode = -1;  // -1: not asserted
    std::vector<ScriptItem> Keys;
    std::string Code;  // the DOS file names' stem: S01, S02, ...
};

// The file the print dialog offers; DOS shows host names in capitals.
const char* const OutputFileName = "OUTFILE";

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "dos_scenarios: %s\n", message.c_str());
    std::exit(2);
}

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
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number);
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

void WriteText(const std::string& path, const std::string& text) {
    WriteFileOrFail(path, std::vector<uint8_t>(text.begin(), text.end()));
}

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
        PcModelReset(machine.Adapter, s.Rows);
        ConsoleReset();
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        FeederFrontSetUp(s.Keys, "SNAPSHOT");
        RunProgram();
        std::_Exit(4);  // the program ends through the front's exit
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(s.Name + " on " + machine.Name + ": the host run failed");
    }
}

std::string BatchLine(const Scenario& s) {
    std::string line;
    if (s.Printer) {
        line += "PRN17 " + s.Code + ".PRN FEEDKEYS.COM ";
    } else {
        line += "FEEDKEYS ";
    }
    line += s.Code + ".KEY " + s.Code + ".SNP DOCREAD.COM";
    for (const std::string& param : s.Params) {
        line += " " + param;
    }
    line += "\r\n";
    if (s.File) {
        line += std::string("if exist ") + OutputFileName + " ren " + OutputFileName + " " +
                s.Code + ".OUT\r\n";
    }
    return line;
}

std::string DosboxConfig(const Machine& machine, const std::string& dosDir) {
    return std::string("[sdl]\noutput=surface\n[dosbox]\nmachine=") + machine.Name +
           "\nmemsize=16\n[cpu]\ncore=auto\ncycles=max\n[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\n[autoexec]\nmount c \"" +
           dosDir + "\"\nc:\ncall RUN.BAT\nexit\n";
}

int Prepare(const std::string& table, const std::string& machineName, const std::string& reader,
            const std::string& dosDir, const std::string& expectDir) {
    const Machine& machine = FindMachine(machineName);
    LoadReaderBlock(reader);
    MakeDirectory(dosDir);
    MakeDirectory(expectDir);
    std::string batch = "@echo off\r\n";
    for (const Scenario& s : ReadTable(table)) {
        if (!RunsOn(s, machine.Name)) {
            continue;
        }
        WriteFileOrFail(dosDir + "/" + s.Code + ".KEY", KeyFileBytes(s.Keys, s.Rows != 25));
        RunOnHost(s, machine, expectDir + "/" + s.Code);
        batch += BatchLine(s);
    }
    WriteText(dosDir + "/RUN.BAT", batch);
    WriteText(dosDir + "/dosbox.conf", DosboxConfig(machine, dosDir));
    return 0;
}

bool ReadSnapshotFile(const std::string& path, SnapshotFile& file, std::string& error) {
    std::vector<uint8_t> bytes;
    return ReadBytes(path, bytes, error) && ParseSnapshots(bytes, file, error);
}

// The first byte where two outputs part, or where one ends.
std::string FirstDifference(const std::vector<uint8_t>& host, const std::vector<uint8_t>& dos) {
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
    problems = CompareSnapshots(host, dos, 8);
    if (s.ExitCode >= 0 && !host.Snapshots.empty() &&
        host.Snapshots.back().ExitCode != s.ExitCode) {
        problems.push_back("exit code " + std::to_string(host.Snapshots.back().ExitCode) +
                           " on the host, not " + std::to_string(s.ExitCode));
    }
    if (s.File) {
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
