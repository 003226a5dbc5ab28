// The reader's entry on a host with a terminal: the options a terminal
// program answers without touching the terminal, the document as plain text
// when standard output is no terminal (as `man` and `less` write theirs to a
// file or a pipe), and otherwise the command line goes to the platform and
// the program runs (it ends through the front's exit). This entry stands
// above the reader's layers: it is the one host file that reads the document.
#include <langinfo.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "docreader_version.h"
#include "document/document_block.h"
#include "platform/host/host_process.h"
#include "platform/host/terminal/term_plain_text.h"
#include "platform/host/usage.h"
#include "platform/process.h"

namespace {

// Prints the text on standard output; the exit status says whether it got
// there (a full disk or a closed pipe is a failure).
int PrintAndExit(const char* text) {
    fputs(text, stdout);
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

// --help and --version stand alone: with another argument they are a
// usage error, not a run of the reader.
bool IsOption(const char* arg) {
    return strcmp(arg, "--help") == 0 || strcmp(arg, "--version") == 0;
}

int UsageError(const char* option) {
    const char* name = program_invocation_short_name;
    fprintf(stderr, "%s: %s takes no other argument\nTry '%s --help'.\n", name, option, name);
    return 2;
}

// The document as plain text in the locale's characters, and exit status 0;
// 1 with the cause on stderr when it could not all be written. Standard
// input plays no part.
int WriteDocumentAsText() {
    setlocale(LC_CTYPE, "");
    bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    static ViewState view;
    PrepareDocument(view);
    std::string text;
    AppendPlainText({view.Text, view.TextLength, view.BodyStart, TheDocumentBlock.StyleCodes,
                     TheDocumentBlock.DigitChars},
                    utf8, text);
    // A file size limit is a write error here, as for any other program
    // that reports it.
    signal(SIGXFSZ, SIG_IGN);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fprintf(stderr, "%s: cannot write the document: %s\n", program_invocation_short_name,
                    strerror(errno));
            return 1;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        return PrintUsage(argv[0]);
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        return PrintAndExit("docreader " DOCREADER_VERSION "\n");
    }
    for (int i = 1; i < argc && argc > 2; ++i) {
        if (IsOption(argv[i])) {
            return UsageError(argv[i]);
        }
    }
    if (!isatty(STDOUT_FILENO)) {
        return WriteDocumentAsText();
    }
    SetCommandLine(argc, argv);
    RunProgram();
    return 0;
}
