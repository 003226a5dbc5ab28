// The reader's entry on a host with a terminal: --help is answered without
// touching the terminal; otherwise the command line goes to the platform,
// then the program runs (it ends through the front's exit).
#include <string.h>

#include "platform/host/host.h"
#include "platform/host/usage.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0)
        return PrintUsage(argv[0]);
    SetCommandLine(argc, argv);
    RunProgram();
    return 0;
}
