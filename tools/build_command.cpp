// The builder's command line and the order of its work: read, convert, expand
// the markup, check, patch a copy of the reader, write it; or the way back.
#include "tools/build_command.h"

#include <cctype>
#include <cstdio>

#include "docreader_version.h"
#include "document/document_format.h"
#include "tools/block_image.h"
#include "tools/document_checks.h"
#include "tools/file_io.h"
#include "tools/markup.h"
#include "tools/text_conversion.h"

namespace builder {
namespace {

const char Help[] =
    R"(Usage: docreader-build [options] INPUT OUTPUT
       docreader-build --extract READER [--markup | --raw] [OUTPUT]

Writes the text file INPUT (- for standard input) into a copy of the reader
and saves it as OUTPUT, a program that shows the text when it is run. OUTPUT
is written whole or not at all, and it gets the run bits.

Options:
  --reader FILE  the reader to copy; without it, the bare reader installed
                 with docreader-build ()" DOCREADER_INSTALLED_READER R"( from
                 the directory that holds docreader-build), or else the
                 program docreader in that directory.
  --markup       INPUT is written in the markup below.
  --raw          INPUT is taken byte for byte: code page 437, CR line ends,
                 the style codes and link marks as bytes; no conversion.
  --colours NORMAL,HIGHLIGHT,STATUS
                 the colours on colour screens as three hex attribute bytes
                 (background * 16 + foreground), as delivered 0F,0E,70.
                 A colour number on the reader's command line (0..18)
                 picks one of its own schemes instead.
  --print        offer printing (for a text without a header line).
  --file         offer printing and writing to a file (likewise).
  --extract READER
                 write the document that READER holds to OUTPUT (standard
                 output without one) as UTF-8 with LF line ends; with
                 --markup in markup, with --raw as the bytes themselves.
  --help         this text.
  --version      the version of docreader-build.

The text. Without --raw, INPUT is UTF-8; each character becomes its code page
437 form (a character without one is an error) and LF or CR LF ends a line.
A first line that starts with # f or p is the header: the rest of it is the
title on the top row; with f the reader offers printing and writing to a
file, with p printing only, with # neither. A header decides this itself, so
--print and --file count only for a text without one. A TAB is 8 spaces from
wherever it stands (there are no tab stops), so align columns with spaces.

The markup (--markup):
  {b}bold{/b}  {u}underlined{/u}  {i}italic{/i}
                 on screen all three show in the highlight colour; the
                 printer prints them bold, underlined and in italics.
  {>42}          a link to body line 42 (the line after the header is 1).
  {#name}        a label: names the body line it stands on (a name of
                 letters, digits, - _ and ., with at least one letter).
  {>name}        a link to the line of the label name.
  {{             a literal {.
  The link itself takes no column. A menu entry is a digit directly before
  its link, with only highlight tags between, as in "{b}1{/b}{>keys} Keys":
  the key 1 follows the first such link on the screen page. Alt-1 to Alt-9
  follow the first nine links in body lines 1 to 99, and Alt-0 shows the page
  of the first link, so put the main menu first.

Errors (exit status 1, OUTPUT not written): a text of more than 10,000 bytes
after conversion or of more than 6,998 line ends after its header, a
character that cannot be converted, a markup fault, an unreadable INPUT or
reader, a reader with no document block or with more than one.
Warnings (exit status 0): a link to a line that does not exist, a line wider
than the 80 columns of the screen, a first byte F or P (only the lower-case
letters open a header), a highlight never switched off, style codes on the
title row (shown there as glyphs), LF bytes in a --raw text.
)";

constexpr int Failure = 1;

struct Options {
    std::string Reader;
    std::string Extract;
    bool Raw = false;
    bool Markup = false;
    bool Print = false;
    bool File = false;
    bool HaveColours = false;
    Colours Colour;
    bool Help = false;
    bool Version = false;
    std::vector<std::string> Files;
};

std::string NameOf(const std::string& path) {
    return path == "-" ? "<stdin>" : path;
}

// "file: message" or "file:line: message" or "file:line:column: message".
std::string Where(const std::string& path, unsigned line = 0, unsigned column = 0) {
    std::string where = NameOf(path);
    if (line > 0) {
        where += ":" + std::to_string(line);
    }
    if (column > 0) {
        where += ":" + std::to_string(column);
    }
    return where + ": ";
}

bool ParseHexByte(const std::string& text, uint8_t& value) {
    if (text.empty() || text.size() > 2) {
        return false;
    }
    unsigned result = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        result = result * 16 + static_cast<unsigned>(
                                   std::isdigit(static_cast<unsigned char>(c))
                                       ? c - '0'
                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    value = static_cast<uint8_t>(result);
    return true;
}

bool ParseColours(const std::string& text, Colours& colours) {
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos || text.find(',', second + 1) != std::string::npos) {
        return false;
    }
    return ParseHexByte(text.substr(0, first), colours.Normal) &&
           ParseHexByte(text.substr(first + 1, second - first - 1), colours.Highlight) &&
           ParseHexByte(text.substr(second + 1), colours.Status);
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
        } else if (arg == "--version") {
            options.Version = true;
        } else if (arg == "--raw") {
            options.Raw = true;
        } else if (arg == "--markup") {
            options.Markup = true;
        } else if (arg == "--print") {
            options.Print = true;
        } else if (arg == "--file") {
            options.File = true;
        } else if ((arg == "--reader" || arg == "--extract") && hasValue) {
            (arg == "--reader" ? options.Reader : options.Extract) = args[++i];
        } else if ((arg == "--colours" || arg == "--colors") && hasValue) {
            options.HaveColours = true;
            if (!ParseColours(args[++i], options.Colour)) {
                err << "docreader-build: --colours wants three hex bytes NORMAL,HIGHLIGHT,STATUS "
                       "such as 0F,0E,70, not '"
                    << args[i] << "'\n";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "docreader-build: "
                << (hasValue ? "unknown option "
                             : "unknown option or "
                               "missing value: ")
                << arg << " (see --help)\n";
            return false;
        } else {
            options.Files.push_back(arg);
        }
    }
    if (options.Help || options.Version) {
        return true;
    }
    if (options.Raw && options.Markup && options.Extract.empty()) {
        err << "docreader-build: --raw and --markup do not go together: --raw takes the bytes "
               "as they are\n";
        return false;
    }
    if (!options.Extract.empty()) {
        if (options.Files.size() > 1 || !options.Reader.empty() || options.Print || options.File ||
            options.HaveColours || (options.Raw && options.Markup)) {
            err << "docreader-build: --extract READER takes one OUTPUT at most and only "
                   "--markup or --raw (see --help)\n";
            return false;
        }
        return true;
    }
    if (options.Files.size() != 2) {
        err << "docreader-build: give INPUT and OUTPUT (see --help)\n";
        return false;
    }
    return true;
}

// The one block of a reader file, or an error naming the file.
bool LocateBlock(const std::string& path, const std::vector<uint8_t>& file, size_t& offset,
                 std::ostream& err) {
    const std::vector<size_t> blocks = FindBlocks(file);
    if (blocks.empty()) {
        err << Where(path) << "error: no document block in it; is it a docreader program?\n";
        return false;
    }
    if (blocks.size() > 1) {
        err << Where(path) << "error: " << blocks.size()
            << " document blocks in it; the builder writes into a file with exactly one\n";
        return false;
    }
    offset = blocks.front();
    return true;
}

bool ReadReader(const std::string& path, std::vector<uint8_t>& file, size_t& offset,
                std::ostream& err) {
    std::string error;
    if (!ReadWholeFile(path, file, error)) {
        err << Where(path) << "error: cannot read the reader: " << error << "\n";
        return false;
    }
    return LocateBlock(path, file, offset, err);
}

// From the input file's bytes to the document's bytes.
bool MakeDocument(const Options& options, const std::string& input, std::string& document,
                  std::ostream& err) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(input, bytes, error)) {
        err << Where(input) << "error: cannot read it: " << error << "\n";
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    if (options.Raw) {
        document = text;
        return true;
    }
    SourcePlace place;
    std::string converted;
    if (!Utf8ToCp437(text, converted, place, error)) {
        err << Where(input, place.Line, place.Column) << "error: " << error << "\n";
        return false;
    }
    if (!options.Markup) {
        document = converted;
        return true;
    }
    if (!ExpandMarkup(converted, document, place, error)) {
        err << Where(input, place.Line, place.Column) << "error: " << error << "\n";
        return false;
    }
    return true;
}

int Build(const Options& options, std::ostream& err) {
    const std::string& input = options.Files[0];
    const std::string& output = options.Files[1];
    const std::string reader = options.Reader.empty() ? DefaultReader() : options.Reader;
    std::vector<uint8_t> file;
    size_t offset = 0;
    if (!ReadReader(reader, file, offset, err)) {
        return Failure;
    }
    std::string document;
    if (!MakeDocument(options, input, document, err)) {
        return Failure;
    }
    CheckResult checks = CheckDocument(document);
    if (options.Raw && document.find('\n') != std::string::npos) {
        checks.Warnings.push_back({0,
                                   "the text holds LF bytes, which the reader shows as a "
                                   "glyph: only CR ends a line (without --raw LF does)"});
    }
    for (const Finding& warning : checks.Warnings) {
        err << Where(input, warning.Line) << "warning: " << warning.Message << "\n";
    }
    for (const Finding& error : checks.Errors) {
        err << Where(input, error.Line) << "error: " << error.Message << "\n";
    }
    if (!checks.Errors.empty()) {
        return Failure;
    }
    BlockContents contents;
    contents.Text = document;
    contents.Colour = options.Colour;
    if (HasHeaderLine(document)) {
        contents.PrintAllowed = document[0] == PrintHeader;
        contents.FileAllowed = document[0] == PrintAndFileHeader;
        if (options.Print || options.File) {
            err << Where(input, 1) << "note: the header line '" << document[0]
                << "' decides about printing; --print and --file are not used\n";
        }
    } else {
        contents.PrintAllowed = options.Print;
        contents.FileAllowed = options.File;
    }
    PatchBlock(file, offset, contents);
    std::string error;
    if (!WriteFileAtomically(output, file, true, error)) {
        err << Where(output) << "error: cannot write it: " << error << "\n";
        return Failure;
    }
    return 0;
}

int Extract(const Options& options, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> file;
    size_t offset = 0;
    if (!ReadReader(options.Extract, file, offset, err)) {
        return Failure;
    }
    BlockContents contents;
    std::string error;
    if (!ReadBlock(file, offset, contents, error)) {
        err << Where(options.Extract) << "error: " << error << "\n";
        return Failure;
    }
    std::string text = contents.Text;
    if (!options.Raw) {
        if (text.find('\n') != std::string::npos) {
            err << Where(options.Extract)
                << "warning: the document holds LF bytes, which the reader shows as a glyph; "
                   "they come out as line ends (--raw keeps them)\n";
        }
        if (options.Markup) {
            text = WriteMarkup(text);
        }
        std::string utf8;
        if (!Cp437ToUtf8(text, utf8, error)) {
            err << "docreader-build: " << error << "\n";
            return Failure;
        }
        text = utf8;
    }
    if (options.Files.empty() || options.Files[0] == "-") {
        out << text;
        out.flush();
        return out ? 0 : Failure;
    }
    if (!WriteFileAtomically(options.Files[0], std::vector<uint8_t>(text.begin(), text.end()),
                             false, error)) {
        err << Where(options.Files[0]) << "error: cannot write it: " << error << "\n";
        return Failure;
    }
    return 0;
}

}  // namespace

const char* HelpText() {
    return Help;
}

int RunBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (!ParseOptions(args, options, err)) {
        return Failure;
    }
    if (options.Help) {
        out << Help;
        return 0;
    }
    if (options.Version) {
        out << "docreader-build " DOCREADER_VERSION "\n";
        out.flush();
        return out ? 0 : Failure;
    }
    return options.Extract.empty() ? Build(options, err) : Extract(options, out, err);
}

}  // namespace builder
