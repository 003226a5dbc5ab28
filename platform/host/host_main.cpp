// The reader's entry on a host with a terminal: the command line goes to the
// platform, then the program runs (it ends through the front's exit).
#include "platform/host/host.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    SetCommandLine(argc, argv);
    RunProgram();
    return 0;
}
