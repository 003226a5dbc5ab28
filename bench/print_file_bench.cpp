// One print job of a whole 10,000-byte document, to a file or to LPT1 (a
// plain file named by DOCREADER_LPT1), run through the dialog on the scripted
// front. Prints the bytes written and the time of the job to stderr;
// print_file_bench.sh counts the write calls around it.
#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/cursor.h"
#include "console/screen_state.h"
#include "console/screen_writer.h"
#include "document/document_block.h"
#include "platform/console.h"
#include "platform/host/scripted/scripted_front.h"
#include "print/print_job.h"

namespace {

ViewState View;

void RunDialog() {
    PrintDialog(View);
}

// "f" header, then numbered lines of 50 bytes (49 and a CR) up to exactly
// `length` bytes of text.
void LoadDocument(uint16_t length) {
    std::string text = "fBenchmark document\r";
    for (int line = 1; text.size() < length; ++line) {
        char row[64];
        std::snprintf(row, sizeof row, "%5d the quick brown fox jumps over the lazy dog.", line);
        text += std::string(row, 49) + "\r";
    }
    text.resize(length);
    std::memcpy(TheDocumentBlock.TextBuffer, text.data(), text.size());
    TheDocumentBlock.StoredLength[0] = static_cast<uint8_t>((length + 1) & 0xFF);
    TheDocumentBlock.StoredLength[1] = static_cast<uint8_t>((length + 1) >> 8);
}

void StartReader() {
    ScriptReset(AdapterKind::Vga, 25);
    ConsoleStartUp();
    SelectVideoSegment();
    CursorStartUp();
    View = ViewState{};
    View.Text = TheDocumentBlock.TextBuffer;
    View.PageLength = 66;
    ScreenRows = WindowBottomRow();
    NormalAttr = TheDocumentBlock.StoredNormalAttr;
    HighlightAttr = TheDocumentBlock.StoredHighlightAttr;
    StatusAttr = TheDocumentBlock.StoredStatusAttr;
    PrepareDocument(View);
    View.BottomLine = 23;
}

}  // namespace

int main(int argc, char** argv) {
    const bool toPrinter = argc > 1 && std::strcmp(argv[1], "printer") == 0;
    const char* outputName = argc > 2 ? argv[2] : "bench.out";
    LoadDocument(10000);
    StartReader();
    if (toPrinter) {
        // Printer, whole document, page length 66, no pause, Epson codes.
        ScriptText("PW\rNY");
    } else {
        // File, whole document, style characters kept, the name, Enter.
        ScriptText("FWY");
        ScriptText(outputName);
        ScriptText("\r");
    }
    const auto start = std::chrono::steady_clock::now();
    const ScriptOutcome outcome = ScriptRun(RunDialog);
    const auto stop = std::chrono::steady_clock::now();
    if (outcome.End != ScriptEnd::Returned) {
        std::fprintf(stderr, "the dialog did not run to its end\n");
        return 1;
    }
    struct stat info;
    const char* written = toPrinter ? std::getenv("DOCREADER_LPT1") : outputName;
    const long bytes = written != nullptr && stat(written, &info) == 0 ? info.st_size : -1;
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
    std::fprintf(stderr, "%s job: 10000-byte document, %ld bytes written, %.3f ms\n",
                 toPrinter ? "printer" : "file", bytes, ms);
    return 0;
}
