// The usage text: the colour number, the keys, the environment variables.
#include "platform/host/usage.h"

#include <stdio.h>
#include <string.h>

namespace {

// Adjacent literals join into one string, so each line carries its own \n, the last one too, since
// fputs adds none. The lines that name the program are not here: PrintUsage formats them at run
// time.
const char UsageBody[] =
    "Shows the document built into this reader on the whole terminal.\n"
    "COLOUR, a number from 0 to 18, picks a colour scheme; without it the\n"
    "colours stored with the document show. Any other single argument prints\n"
    "the valid numbers and ends the reader; two or more are ignored.\n"
    "When standard output is not a terminal (a file, a pipe), the document is\n"
    "written there as plain text instead, in the locale's characters.\n"
    "\n"
    "Keys:\n"
    "  Down, Space / Up        one line forward / back\n"
    "  PgDn / PgUp             one page forward / back\n"
    "  Home / End              the start / the end of the document\n"
    "  F / R                   find a text / find it again\n"
    "  1 .. 9                  follow the menu entry with that digit on the page\n"
    "  Alt-1 .. Alt-9, Alt-0   follow the document's first nine links / its menu\n"
    "  P                       print or write to a file, where the document allows\n"
    "  F1                      a box with the keys\n"
    "  Ctrl-L                  draw the screen again\n"
    "  Ctrl-Z                  suspend to the shell (fg brings the reader back)\n"
    "  Esc                     quit\n"
    "\n"
    "Environment:\n"
    "  DOCREADER_LPT1   the printer LPT1: an existing device, FIFO or file\n"
    "                   (default /dev/lp0)\n"
    "  ESCDELAY         milliseconds a lone Esc waits to be told from the start\n"
    "                   of a key's escape sequence (default 100)\n"
    "  NO_COLOR         when not empty: no colours, as on a monochrome screen\n";

}  // namespace

// programName must not be null, as strrchr reads it at once; an empty string is fine.
int PrintUsage(const char* programName) {
    const char* slash = strrchr(programName, '/');
    // "/usr/bin/reader" gives "reader"; a name without a slash is used whole.
    const char* name = slash != nullptr ? slash + 1 : programName;
    // Reached when programName is empty or ends in a slash, as "bin/" does.
    if (*name == '\0') {
        name = "docreader";
    }
    printf("Usage: %s [COLOUR]\n       %s --help | --version\n", name, name);
    fputs(UsageBody, stdout);
    // stdout may be buffered, so a failed write can show only at the flush. ferror catches one
    // that failed earlier, after which the flush itself can still succeed.
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
