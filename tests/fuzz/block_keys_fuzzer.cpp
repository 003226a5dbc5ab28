// Fuzz target: the whole reader on a 25-row VGA model, with a document block
// and a key script made from arbitrary bytes. Whatever the block holds and
// whatever is typed, the run ends (the program exits or asks for a key after
// the script is used up), no sanitizer speaks, and no store falls outside the
// screen. Output goes to files in a fresh folder and the printer is a file
// there too. The character classes stay as delivered: they are the
// program's own, and a builder writes only the text, its length, the flags
// and the colours.
//
// Input, in this order:
//   options          bit 1 a raw stored length follows (otherwise the text's
//                    length + 1), bit 2 the text is repeated over the whole
//                    buffer, bit 3 a byte fills the buffer after the text,
//                    bit 4 a command-line parameter follows
//   8 bytes          PrintAllowed .. ScreenOnly as stored
//   3 bytes          the stored status, normal and highlight attributes
//   [2 bytes]        StoredLength, little-endian
//   [1 + n bytes]    a parameter of n (at most 7) characters
//   2 bytes, text    the text's length (little-endian) and the text
//   [1 byte]         the filler
//   keys             see AddKeys
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/document_block.h"
#include "platform/host/pc_model.h"
#include "platform/host/scripted/scripted_front.h"

namespace {

constexpr size_t MaxKeys = 400;

// The extended keys the reader has a use for (its dispatch tables, the field
// editor, the help and print dialogs) and a few it has none for.
const uint8_t ExtendedKeys[] = {
    0x81, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80,  // Alt-0, Alt-1..Alt-9
    0x58, 0x59, 0x5A,                                            // Shift-F5..F7
    0x3B,                                                        // F1
    0x50, 0x20, 0x70, 0x48, 0x68,                                // Down, Alt-D, Alt-F9, Up, Alt-F1
    0x51, 0x71, 0x49, 0x69,                                      // PgDn, Alt-F10, PgUp, Alt-F2
    0x47, 0x84, 0x67, 0x76, 0x4F, 0x56, 0x6F,                    // Home .. End and their aliases
    0x4B, 0x4D, 0x52, 0x53,                                      // Left, Right, Ins, Del
    0x1B, 0x0F, 0x3C, 0x44, 0x73, 0x74, 0x2D, 0x21, 0x13,        // nothing much
};

// Typed keys worth having often: the commands, the dialog answers, what a
// number or a file name is made of, Enter, Backspace, Esc.
const char TypedKeys[] = "FfRrPpWwSsYyNnEe123456789 0$-+aAxZ\r\b\x1b";

class InputBytes {
  public:
    InputBytes(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}
    bool Empty() const { return At_ >= Size_; }
    size_t Left() const { return Size_ - At_; }
    uint8_t Byte() { return Empty() ? 0 : Data_[At_++]; }
    const uint8_t* Take(size_t count) {
        const uint8_t* start = Data_ + At_;
        At_ += count;
        return start;
    }

  private:
    const uint8_t* Data_;
    size_t Size_;
    size_t At_ = 0;
};

// Any key goes except '/': a file name typed in the print dialog then always
// names a file in the current folder.
void AddTyped(uint8_t code) {
    if (code != 0 && code != '/') {
        ScriptKey(code);
    }
}

// Key bytes: below 80h a typed character as itself; FFh and the next byte a
// typed character; FEh and the next byte an extended key; FDh starts or ends
// a burst of keys typed ahead; FCh asks for Ctrl-Break; F0h..FBh a key from
// the list of typed keys; any other an extended key from the list above.
void AddKeys(InputBytes& in) {
    bool typingAhead = false;
    for (size_t count = 0; count < MaxKeys && !in.Empty(); ++count) {
        const uint8_t b = in.Byte();
        if (b < 0x80) {
            AddTyped(b);
        } else if (b == 0xFF) {
            AddTyped(in.Byte());
        } else if (b == 0xFE) {
            ScriptExtendedKey(in.Byte());
        } else if (b == 0xFD) {
            typingAhead ? ScriptEndTypeAhead() : ScriptBeginTypeAhead();
            typingAhead = !typingAhead;
        } else if (b == 0xFC) {
            ScriptRequestBreak();
        } else if (b >= 0xF0) {
            const size_t pick = static_cast<size_t>(in.Byte()) % (sizeof TypedKeys - 1);
            AddTyped(static_cast<uint8_t>(TypedKeys[pick]));
        } else {
            ScriptExtendedKey(ExtendedKeys[(b - 0x80) % sizeof ExtendedKeys]);
        }
    }
    if (typingAhead) {
        ScriptEndTypeAhead();
    }
}

void FillBlock(InputBytes& in, DocumentBlock& block, char* parameter) {
    const uint8_t options = in.Byte();
    uint8_t* flags = &block.PrintAllowed;
    for (int i = 0; i < 8; ++i) {
        flags[i] = in.Byte();
    }
    block.StoredStatusAttr = in.Byte();
    block.StoredNormalAttr = in.Byte();
    block.StoredHighlightAttr = in.Byte();
    bool rawLength = false;
    if (options & 2) {
        block.StoredLength[0] = in.Byte();
        block.StoredLength[1] = in.Byte();
        rawLength = true;
    }
    if (options & 16) {
        size_t length = in.Byte() % 8;
        length = length < in.Left() ? length : in.Left();
        std::memcpy(parameter, in.Take(length), length);
        parameter[length] = '\0';
    }
    size_t textLength = in.Byte();
    textLength |= static_cast<size_t>(in.Byte()) << 8;
    textLength = textLength < in.Left() ? textLength : in.Left();
    textLength = textLength < TextCapacity ? textLength : TextCapacity;
    const uint8_t* text = in.Take(textLength);
    size_t filled = textLength;
    std::memcpy(block.TextBuffer, text, textLength);
    if ((options & 4) && textLength > 0) {
        for (; filled < TextCapacity; ++filled) {
            block.TextBuffer[filled] = text[filled % textLength];
        }
    } else {
        // The rest of the buffer is spaces, as the builder leaves it.
        std::memset(block.TextBuffer + textLength, ' ', TextCapacity - textLength);
    }
    if (options & 8) {
        std::memset(block.TextBuffer + filled, in.Byte(), TextCapacity - filled);
    }
    if (!rawLength) {
        const size_t stored = filled + 1;
        block.StoredLength[0] = static_cast<uint8_t>(stored);
        block.StoredLength[1] = static_cast<uint8_t>(stored >> 8);
    }
}

// The folder the print dialog writes into, with the printer's file in it.
char OutputFolder[64];
char PrinterFile[96];

void MakeOutputFolder() {
    std::snprintf(OutputFolder, sizeof OutputFolder, "/tmp/docreader-fuzz-XXXXXX");
    if (mkdtemp(OutputFolder) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::snprintf(PrinterFile, sizeof PrinterFile, "%s/lpt1", OutputFolder);
    const int fd = open(PrinterFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(PrinterFile);
        std::abort();
    }
    close(fd);
    setenv("DOCREADER_LPT1", PrinterFile, 1);
}

// Empties the printer's file and removes every file the run made.
void ClearOutputFolder() {
    if (truncate(PrinterFile, 0) != 0) {
        std::abort();
    }
    DIR* folder = opendir(OutputFolder);
    if (folder == nullptr) {
        std::abort();
    }
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            std::strcmp(entry->d_name, "lpt1") != 0) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

// DOCREADER_FUZZ_SHOW set: each run prints how it ended, the screen and the
// files it wrote, for looking into an input by hand.
bool ShowRuns;

void ShowRun(const ScriptOutcome& outcome) {
    std::fprintf(stderr, "run %s, exit code %u, %u keys left, clock %u ms\n",
                 outcome.End == ScriptEnd::KeysUsedUp ? "out of keys" : "ended", outcome.ExitCode,
                 ScriptKeysLeft(), ScriptClock());
    for (uint8_t row = 1; row <= 25; ++row) {
        char text[81];
        ScreenText(1, row, 80, text);
        for (char& c : text) {
            c = (c >= 32 && c < 127) || c == '\0' ? c : '.';
        }
        std::fprintf(stderr, "|%s|\n", text);
    }
    std::fflush(stderr);
    std::system("ls -l . >&2");
}

void RemoveOutputFolder() {
    ClearOutputFolder();
    unlink(PrinterFile);
    rmdir(OutputFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The block as the program is delivered with it; every run starts there.
    static DocumentBlock delivered;
    static bool started = false;
    if (!started) {
        std::memcpy(&delivered, &TheDocumentBlock, sizeof delivered);
        MakeOutputFolder();
        std::atexit(RemoveOutputFolder);
        ShowRuns = std::getenv("DOCREADER_FUZZ_SHOW") != nullptr;
        started = true;
    }

    InputBytes in(data, size);
    std::memcpy(&TheDocumentBlock, &delivered, sizeof delivered);
    char parameter[8] = {};
    bool hasParameter = size > 0 && (data[0] & 16);
    FillBlock(in, TheDocumentBlock, parameter);

    ScriptReset(AdapterKind::Vga, 25);
    if (hasParameter) {
        const char* params[1] = {parameter};
        ScriptSetParams(1, params);
    }
    AddKeys(in);

    // File names are relative: the run works inside the output folder.
    const int home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0 || chdir(OutputFolder) != 0) {
        std::abort();
    }
    const ScriptOutcome outcome = ScriptRun();
    if (ShowRuns) {
        ShowRun(outcome);
    }
    if (fchdir(home) != 0) {
        std::abort();
    }
    close(home);

    if (PcModelStrayStores() != 0) {
        std::fprintf(stderr, "%u video stores outside the screen\n", PcModelStrayStores());
        std::abort();
    }
    ClearOutputFolder();
    return 0;
}
