// The reader's entry on a host with a terminal: the options a terminal
// program answers without touching the terminal, then the command line goes
// to the platform and the program runs (it ends through the front's exit).
#include <stdio.h>
#include <string.h>

#include "docreader_version.h"
#include "platform/host/host_process.h"
#include "platform/host/usage.h"
#include "platform/process.h"

namespace {

// Prints the text on standard output; the exit status says whether it got
// there (a full disk or a closed pipe is a failure).
int PrintAndExit(const char* text) {
    fputs(text, stdout);
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        return PrintUsage(argv[0]);
    if (argc == 2 && strcmp(argv[1], "--version") == 0)
        return PrintAndExit("docreader " DOCREADER_VERSION "\n");
    SetCommandLine(argc, argv);
    RunProgram();
    return 0;
}
