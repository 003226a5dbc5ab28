// The builder's command line and the order of its work: settle the output,
// read, convert, expand the markup, wrap, check, patch a copy of the reader,
// write it or preview it; or the way back.
#include "tools/build_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "docreader_version.h"
#include "document/document_format.h"
#include "tools/block_image.h"
#include "tools/byte_meanings.h"
#include "tools/colour_checks.h"
#include "tools/document_checks.h"
#include "tools/file_io.h"
#include "tools/html_page.h"
#include "tools/line_wrap.h"
#include "tools/markdown.h"
#include "tools/markup.h"
#include "tools/messages.h"
#include "tools/preview.h"
#include "tools/text_conversion.h"

namespace builder {
namespace {

// Turns the command line into one job: show the help or version, build a reader program or page
// around a text, preview it, or extract the text from a reader. RunBuilder parses and checks the
// options first, then hands them to Build or Extract. Both get the program bytes and the offset of
// its one block from ReadReader. Build settles the output before it reads anything and patches the
// bytes only once the document has no errors. Helpers that take err print their own message, so
// callers just pass on the failure; MakeDocument instead collects findings for Build to report.
const char Help[] =
    R"(Usage: docreader-build [options] INPUT OUTPUT
       docreader-build [options] --preview INPUT
       docreader-build --extract READER [--markup | --raw] [OUTPUT]
       docreader-build --html [options] INPUT OUTPUT.html
       docreader-build [options] --markdown README.md OUTPUT

Writes the text file INPUT (- for standard input) into a copy of the reader
and saves it as OUTPUT, a program that shows the text when it is run.

OUTPUT is written whole or not at all: the program goes to a temporary file
beside it, which is renamed to OUTPUT once it is complete and removed on any
failure, Ctrl-C included. Only a regular file is replaced, and it keeps its
owner, group and mode, with the run bits added where it may be read; a new
file gets the run bits within the umask. A symbolic link is followed and
the file it names is written. A device, a FIFO or a folder is refused, and
so is an OUTPUT that is the same file as INPUT or as the reader.

Options:
  --reader FILE  the reader to copy; without it, the bare reader installed
                 with docreader-build ()" DOCREADER_INSTALLED_READER R"( from
                 the directory that holds docreader-build), or else the
                 program docreader in that directory.
  --markup       INPUT is written in the markup below.
  --raw          INPUT is taken byte for byte: code page 437, CR line ends,
                 the style codes and link marks as bytes; no conversion and
                 no wrapping.
  --markdown     INPUT is Markdown (CommonMark with tables, strikethrough
                 and task lists), laid out for the screen: taken without
                 this option too for an INPUT ending in .md or .markdown,
                 unless --markup or --raw is given. See Markdown below.
  --title TEXT   with --markdown: the title row (instead of the first
                 level-1 heading, which then stays a heading of the text).
  --no-contents  with --markdown: no contents menu.
  --no-wrap      keep lines wider than 80 columns as they are (with a warning
                 for each: the reader does not show their end).
  --colours NORMAL,HIGHLIGHT,STATUS
                 the colours on colour screens as three hex attribute bytes
                 (background * 16 + foreground), as delivered 0F,0E,70.
                 A colour number on the reader's command line (0..18)
                 picks one of its own schemes instead.
  --html         write OUTPUT as a web page that shows the text in the
                 browser: one file with nothing to fetch, which opens from
                 disk. The page copied is --reader (a page made by the
                 build, docreader-page.html) or else the page installed
                 with docreader-build ()" DOCREADER_INSTALLED_PAGE R"(), or
                 docreader-page.html beside docreader-build.
  --print        offer printing (for a text without a header line).
  --file         offer printing and writing to a file (likewise).
  --preview INPUT
                 build INPUT into a temporary reader, run it here in the
                 terminal, and delete it when it ends, also when a break
                 signal (SIGINT, SIGTERM, SIGHUP) ends it or the builder
                 (the signal goes on to the reader, which gives the
                 terminal back first). Ctrl-Z stops both, and fg brings
                 the reader back. A DOS reader (--reader NAME.COM) runs in
                 DOSBox instead, in a window of its own.
  --extract READER
                 write the document that READER holds to OUTPUT (- or none:
                 standard output) as UTF-8 with LF line ends, every byte the
                 reader shows as a glyph written as that glyph; with
                 --markup in markup, with --raw as the bytes themselves (not
                 to a terminal). To a terminal the style codes and link marks
                 also come as their glyphs, so it gets no control bytes.
  --             every argument after it is a file name.
  --help         this text.
  --version      the version of docreader-build.

The text. Without --raw, INPUT is UTF-8; each character becomes its code page
437 byte, and LF, CR LF or a lone CR ends a line (a last line without one gets
one, since the reader never shows a text's last byte). The PC glyphs of the bytes
01h to 1Fh and 7Fh (such as ☺ ♥ ► ↑ → ⌂) become those bytes and show as
themselves, except where the byte acts instead: ○ (a TAB) and ♪ (a line end)
anywhere; ♥ ♦ ♣ ♠ ► ◄ (style codes) and ☼ (a link mark) everywhere but on the
title row. Those are errors. Control characters (other than TAB and the line
ends) are kept as the bytes they are; with --markup they are errors, as the
markup writes what they would do.
A first line that starts with # f or p is the header: the rest of it is the
title on the top row; with f the reader offers printing and writing to a
file, with p printing only, with # neither. A header decides this itself, so
--print and --file count only for a text without one. A TAB is 8 spaces from
wherever it stands (there are no tab stops), so align columns with spaces.

Wide lines. The screen is 80 columns wide. A body line wider than that is
wrapped at its last space or TAB that ends within column 81 (a word longer
than 80 columns is cut after column 80), counting columns as the reader
does: a TAB 8, style codes and links none. The title is not wrapped.

The markup (--markup):
  {b}bold{/b}  {u}underlined{/u}  {i}italic{/i}
                 on screen all three show in the highlight colour; the
                 printer prints them bold, underlined and in italics.
                 The screen has one highlight, which every closing tag
                 ends: in {b}a {u}b{/u} c{/b}, c shows in the normal colour.
  {>42}          a link to line 42 of the built reader's body (the line after
                 the header is 1). Wrapping adds lines: a numeric link keeps
                 its number, with a warning when wrapping has moved the line
                 it named.
  {#name}        a label: names the body line it stands on (a name of
                 letters, digits, - _ and ., with at least one letter).
  {>name}        a link to the line of the label name, wherever wrapping
                 puts it.
  {{             a literal {.
  The link itself takes no column. A menu entry is a digit directly before
  its link, with only highlight tags between, as in "{b}1{/b}{>keys} Keys":
  the key 1 follows the first such link on the screen page. Alt-1 to Alt-9
  follow the first nine links in body lines 1 to 99, and Alt-0 shows the page
  of the first link, so put the main menu first.

Markdown (--markdown). The first level-1 heading is the title row (a text
without one takes the file name); a reader of Markdown offers printing and
files (--print: printing only). Headings are bold, level 1 and 2 underlined
with a rule; a text with three sections or more (its highest headings below
the title) gets a contents menu at the top: the digits 1 to 9 and Alt-1 to
Alt-9 lead to the sections (and the subsections, where all fit in nine),
Alt-0 back to the menu. Paragraphs are re-flowed to 80 columns; *em* is
italic, **strong** bold, `code` and links to headings ([text](#anchor), the
anchor as GitHub makes it) underlined, all in the highlight colour. Lists
get the bullets FE, '-' and FA by level, quotes a bar, code blocks an
indent of 2 (a line too wide is cut with a » at column 80, with a warning),
tables the PC's box lines. Other links show their address after the text,
<https://...>, once in a paragraph; images as [image: text]. HTML is left
out but for its text, <br> ends a line; entities are decoded. Typography
that code page 437 lacks (dashes, curly quotes, ..., (c), (TM), arrows, the
no-break space) becomes plain text, with a warning for each kind.
A text that does not fit is an error that says by how much and names the
largest sections with their sizes.

Errors (exit status 1, OUTPUT not written): a text of more than 10,000 bytes
after conversion (the message names the line where it passes the limit) or
of more than 6,998 line ends after its header, a character that cannot be
converted, a markup fault, an unreadable INPUT or reader, a reader with no
document block or with more than one, an OUTPUT that cannot be replaced.
Every error in the text is reported as FILE:LINE:COLUMN, the first 20 of
them and then the count. Input beyond 1 MiB and readers beyond 64 MiB are
not read. Messages show control characters escaped, as \x1B or U+009B.
Warnings (exit status 0): a link to a line that does not exist, a line wider
than the 80 columns of the screen (with --no-wrap or --raw), a first byte F
or P (only the lower-case letters open a header), a highlight never switched
off, style tags that nest, cross or close nothing (each says what the screen
shows), style codes on the title row (shown there as glyphs), LF bytes in a
--raw text, a colour whose foreground is its background or differs from it
only in brightness.
)";

// The exit status of a refused or failed run. A preview that did run passes on its own status
// instead, see RunPreviewOf.
constexpr int Failure = 1;
// The limit for errors only; warnings are given their own count as the limit, so none of them is
// held back.
constexpr size_t ErrorsShown = 20;

// Filled during ParseOptions and only read after it. An empty Reader means the default one and an
// empty Preview means that no preview was asked for, so the code tests those strings instead of a
// flag. The flags are set independently here; the two Check functions refuse the ones that clash.
struct Options {
    std::string Reader;
    std::string Preview;
    bool Extract = false;
    bool Html = false;
    bool Raw = false;
    bool Markup = false;
    bool Markdown = false;
    bool NoContents = false;
    // Kept apart from Title so that --title with an empty value still counts as given.
    bool HaveTitle = false;
    std::string Title;
    bool NoWrap = false;
    bool Print = false;
    bool File = false;
    // Needed only to refuse colours beside --extract. Colour starts out with the delivered values,
    // so a build without --colours writes 0F, 0E and 70.
    bool HaveColours = false;
    Colours Colour;
    bool Help = false;
    bool Version = false;
    // The arguments that are not options, in order: INPUT and OUTPUT for a build, READER and
    // perhaps OUTPUT for --extract, none for --preview.
    std::vector<std::string> Files;
};

// Takes one or two hex digits in either case, without a 0x prefix, and leaves value alone when it
// refuses. The length limit keeps the result within 0..255, so the cast at the end loses nothing.
bool ParseHexByte(const std::string& text, uint8_t& value) {
    if (text.empty() || text.size() > 2) {
        return false;
    }
    unsigned result = 0;
    for (char c : text) {
        // The character functions are undefined for negative values other than EOF, and char may
        // be signed, hence the casts.
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        // For "7f" the first round gives 7; the second gives 7 * 16 + ('f' - 'a' + 10) = 112 + 15
        // = 127.
        result = result * 16 + static_cast<unsigned>(
                                   std::isdigit(static_cast<unsigned char>(c))
                                       ? c - '0'
                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    value = static_cast<uint8_t>(result);
    return true;
}

// Wants exactly two commas, so "0F,0E" and "0F,0E,70,1" are both refused, and an empty part fails
// in ParseHexByte. The parts are stored one after the other, so a bad third part leaves the first
// two changed; SetOption ends the run then.
bool ParseColours(const std::string& text, Colours& colours) {
    const size_t first = text.find(',');
    // Without a first comma npos is passed on as it is, because npos + 1 would wrap to 0 and start
    // the search over.
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos || text.find(',', second + 1) != std::string::npos) {
        return false;
    }
    // For "1F,1E,70" first is 2 and second is 5, so the parts are substr(0, 2), substr(3, 2) and
    // substr(6).
    return ParseHexByte(text.substr(0, first), colours.Normal) &&
           ParseHexByte(text.substr(first + 1, second - first - 1), colours.Highlight) &&
           ParseHexByte(text.substr(second + 1), colours.Status);
}

// Returns false so that a check can print its message and fail in a single return statement. It
// serves faults of the command line, which have no file or line to name.
bool Refuse(std::ostream& err, const std::string& message) {
    Say(err, "docreader-build: " + message);
    return false;
}

// Takes the value of the option at args[i] into `value`, moving i past it.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value,
               std::ostream& err) {
    const std::string& arg = args[i];
    // A value never starts with -: "--reader --markup" is a missing
    // value, not a reader named --markup.
    if (i + 1 >= args.size() || (args[i + 1].size() > 1 && args[i + 1][0] == '-')) {
        return Refuse(err, arg +
                               " wants a value (a file whose name starts with - "
                               "can be given as ./-name)");
    }
    // A lone - gets this far, so --preview - can name standard input. Stepping i keeps the loop in
    // ParseOptions from taking the value for a file name.
    value = args[++i];
    return true;
}

// Sets what one option (and its value, if it takes one) asks for.
bool SetOption(const std::string& arg, const std::string& value, Options& options, bool& onlyFiles,
               std::ostream& err) {
    if (arg == "--") {
        // From here on ParseOptions puts the remaining arguments into Files unseen, so they may
        // start with a dash.
        onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
        options.Help = true;
    } else if (arg == "--version") {
        options.Version = true;
    } else if (arg == "--raw") {
        options.Raw = true;
    } else if (arg == "--markup") {
        options.Markup = true;
    } else if (arg == "--markdown") {
        options.Markdown = true;
    } else if (arg == "--no-contents") {
        options.NoContents = true;
    } else if (arg == "--title") {
        options.HaveTitle = true;
        options.Title = value;
    } else if (arg == "--no-wrap") {
        options.NoWrap = true;
    } else if (arg == "--print") {
        options.Print = true;
    } else if (arg == "--file") {
        options.File = true;
    } else if (arg == "--extract") {
        options.Extract = true;
    } else if (arg == "--html") {
        options.Html = true;
    } else if (arg == "--reader") {
        // A repeated option overwrites the earlier value, so the last --reader counts.
        options.Reader = value;
    } else if (arg == "--preview") {
        options.Preview = value;
    } else if (arg == "--colours" || arg == "--colors") {
        options.HaveColours = true;
        if (!ParseColours(value, options.Colour)) {
            return Refuse(err,
                          "--colours wants three hex bytes NORMAL,HIGHLIGHT,STATUS such as "
                          "0F,0E,70, not '" +
                              value + "'");
        }
    } else {
        return Refuse(err, "unknown option " + arg + " (see --help)");
    }
    return true;
}

// The options and files that go together, for the work they ask for.
bool CheckCombination(const Options& options, std::ostream& err) {
    // Tested before the kinds of work part ways, since the clash holds for both: a build reads
    // INPUT in one of these forms, and --extract writes its output in one.
    if (options.Raw && options.Markup) {
        return Refuse(err, options.Extract ? "--extract takes --markup or --raw, not both"
                                           : "--raw and --markup do not go together: --raw "
                                             "takes the bytes as they are");
    }
    if (options.Html && (options.Extract || !options.Preview.empty())) {
        return Refuse(err, "--html writes a page; it does not go with --extract or --preview");
    }
    // Settled here in full, because the rules below are for builds and would ask for two files.
    // The reader is the first file name in this mode, so --reader beside it is refused.
    if (options.Extract) {
        if (options.Files.empty() || options.Files.size() > 2 || !options.Reader.empty() ||
            !options.Preview.empty() || options.Print || options.File || options.HaveColours ||
            options.NoWrap) {
            return Refuse(err,
                          "--extract READER takes one OUTPUT at most and only --markup or "
                          "--raw (see --help)");
        }
        return true;
    }
    // The text to show is the option's own value, so a further file name has no use here. Build
    // relies on the choice between an empty Files and exactly two entries.
    if (!options.Preview.empty()) {
        if (!options.Files.empty()) {
            return Refuse(err, "--preview INPUT takes no OUTPUT (see --help)");
        }
        return true;
    }
    if (options.Files.size() != 2) {
        return Refuse(err, "give INPUT and OUTPUT (see --help)");
    }
    // Only OUTPUT is tested, as an INPUT of - is standard input. With --extract, where - is a
    // valid OUTPUT, the function has already returned.
    if (options.Files[1] == "-") {
        return Refuse(err,
                      "OUTPUT - would be standard output, but a reader is a program file; "
                      "name a file (./- for a file named -)");
    }
    return true;
}

// Compares case as well, so "README.MD" does not end with ".md". The size test must come first,
// since the subtraction would wrap around for a text shorter than end.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An INPUT named *.md or *.markdown is Markdown unless another mode is asked for.
void TakeMarkdownByName(Options& options) {
    // This runs before the number of files is checked, so Files may still be empty; the empty name
    // then matches neither ending.
    const std::string input = !options.Preview.empty() ? options.Preview
                              : options.Files.empty()  ? ""
                                                       : options.Files[0];
    // A mode given by option wins over the name: notes.md with --raw stays raw and does not count
    // as a clash later.
    if (!options.Extract && !options.Raw && !options.Markup &&
        (EndsWith(input, ".md") || EndsWith(input, ".markdown"))) {
        options.Markdown = true;
    }
}

// Does not care whether Markdown was asked for or taken from the name: --title is accepted with
// guide.md alone and refused with guide.txt unless --markdown is given.
bool CheckMarkdownCombination(const Options& options, std::ostream& err) {
    if (options.Markdown && (options.Raw || options.Markup || options.Extract)) {
        return Refuse(err, "--markdown goes with neither --raw, --markup nor --extract");
    }
    if (!options.Markdown && (options.HaveTitle || options.NoContents)) {
        return Refuse(err, "--title and --no-contents are for --markdown");
    }
    return true;
}

// Options and file names may come in any order, since combinations are judged only after the last
// argument. A missing value, a bad colour triple and an unknown option end the loop at once.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone - is a file name, not an option, and so is an empty argument.
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            options.Files.push_back(arg);
            continue;
        }
        // This list has to agree with the branches of SetOption that use value. An option left out
        // here would get an empty value, and its argument would end up in Files.
        const bool takesValue = arg == "--reader" || arg == "--preview" || arg == "--colours" ||
                                arg == "--colors" || arg == "--title";
        std::string value;
        if (takesValue && !TakeValue(args, i, value, err)) {
            return false;
        }
        if (!SetOption(arg, value, options, onlyFiles, err)) {
            return false;
        }
    }
    // Has to come before the checks, which need the Markdown flag in its final state to judge
    // --title and --no-contents.
    TakeMarkdownByName(options);
    // Help and version skip the checks, so --help needs no file names. A fault found in the loop
    // still comes first: --help followed by an unknown option is an error.
    return options.Help || options.Version ||
           (CheckCombination(options, err) && CheckMarkdownCombination(options, err));
}

// The one block of a reader file, or an error naming the file.
bool LocateBlock(const std::string& path, const std::vector<uint8_t>& file, size_t& offset,
                 std::ostream& err) {
    // The offset decides where PatchBlock writes, so with two matches there would be no telling
    // which block to fill, and neither is touched.
    const std::vector<size_t> blocks = FindBlocks(file);
    if (blocks.empty()) {
        Say(err, Where(path) + "error: no document block in it; is it a docreader program?");
        return false;
    }
    if (blocks.size() > 1) {
        Say(err, Where(path) + "error: " + std::to_string(blocks.size()) +
                     " document blocks in it; the builder writes into a file with exactly one");
        return false;
    }
    offset = blocks.front();
    return true;
}

// A reader program, or the reader's page: then `file` is the page's module
// and `page` the page around it (empty for a program).
bool ReadReader(const std::string& path, std::vector<uint8_t>& file, size_t& offset,
                std::ostream& err, std::vector<uint8_t>* page = nullptr) {
    std::string error;
    if (!ReadFileUpTo(path, ReaderReadLimit, file, error)) {
        Say(err, Where(path) + "error: cannot read the reader: " + error);
        return false;
    }
    // A page is told by its bytes, not by its name or by --html. Build compares the result with
    // --html afterwards, while Extract takes a page or a program alike.
    if (IsReaderPage(file)) {
        std::vector<uint8_t> module;
        if (!ReadPageModule(file, module, error)) {
            Say(err, Where(path) + "error: " + error);
            return false;
        }
        // Build needs the surrounding page to put the patched module back into it; Extract only
        // reads the block and passes no pointer.
        if (page != nullptr) {
            *page = file;
        }
        // Replaced only after the page has been copied out, as file held the page until now. The
        // search below then runs on the module, so offset counts into the module and not into the
        // page.
        file = module;
    }
    return LocateBlock(path, file, offset, err);
}

bool ByPlace(const Diagnostic& a, const Diagnostic& b) {
    return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
}

void Report(const std::string& input, const char* kind, std::vector<Diagnostic> findings,
            size_t limit, std::ostream& err) {
    // Findings arrive step by step, from conversion, markup, wrapping and checks, so they are not
    // in text order. The stable sort keeps those at the same spot in the order they were found. It
    // works on the function's own copy of the list.
    std::stable_sort(findings.begin(), findings.end(), ByPlace);
    for (size_t i = 0; i < findings.size() && i < limit; ++i) {
        const Diagnostic& d = findings[i];
        Say(err, Where(input, d.Line, d.Column) + kind + ": " + d.Message);
    }
    // With 23 errors and a limit of 20 this adds "and 3 more errors (23 in all)". The kind is
    // passed in the singular and gets its s here.
    if (findings.size() > limit) {
        Say(err, Where(input) + "and " + std::to_string(findings.size() - limit) + " more " + kind +
                     "s (" + std::to_string(findings.size()) + " in all)");
    }
}

// From the input file's bytes to the document's bytes, with every error and
// warning of the text. False when there is an error.
// The reader never draws the last byte of its text (for a text that ends its
// last line, that byte is the line end), so a last line without a line end
// would lose its last character on screen: the builder ends it.
void EndWithLineEnd(std::string& text) {
    // An empty text stays empty; "ab" becomes three bytes, the last one a CR. A text that already
    // ends its last line is not given a second line end.
    if (!text.empty() && text.back() != LineEndChar) {
        text.push_back(LineEndChar);
    }
}

// The Markdown path's settings from the options: the title, the contents
// menu and the header letter (printing and files unless --print alone).
MarkdownSettings MarkdownSettingsFor(const Options& options, const std::string& input) {
    MarkdownSettings settings;
    settings.HaveTitle = options.HaveTitle;
    settings.Title = options.Title;
    settings.Contents = !options.NoContents;
    // Only --print without --file picks the printing-only letter; no option, --file alone or both
    // pick the other. The choice has to go into the letter, because ContentsFor lets a header line
    // decide over the options.
    settings.HeaderLetter = options.Print && !options.File ? PrintHeader : PrintAndFileHeader;
    // Standard input has no file name to offer as a title, so NamedTitle keeps its default. For
    // docs/guide.md the slash is at 4, and the name from 5 on is guide.md.
    if (input != "-") {
        const size_t slash = input.find_last_of('/');
        settings.NamedTitle = slash == std::string::npos ? input : input.substr(slash + 1);
    }
    return settings;
}

// Collects findings instead of printing them, and apart from an unreadable INPUT it carries on
// after an error, so that one run can show faults from several steps. The document may be used
// only when the result is true.
bool MakeDocument(const Options& options, const std::string& input, std::string& document,
                  std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileUpTo(input, TextReadLimit, bytes, error)) {
        errors.push_back({0, 0, "cannot read it: " + error});
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (options.Markdown) {
        std::vector<unsigned> lines;
        // Markdown leaves here: the steps below, from the conversion to CheckDocument, are not run
        // on it by this function.
        return MarkdownToDocument(text, MarkdownSettingsFor(options, input), document, lines,
                                  errors, warnings);
    }
    MarkedDocument marked;
    InputLines lines;
    // Raw bytes are kept as they are. LF bytes and a missing last CR, which the other path takes
    // care of, only lead to warnings here.
    if (options.Raw) {
        marked.Text = text;
        warnings = TitleGlyphWarnings(text);
        if (text.find('\n') != std::string::npos) {
            warnings.push_back({0, 0,
                                "the text holds LF bytes, which the reader shows as a glyph: "
                                "only CR ends a line (without --raw LF does)"});
        }
        if (!text.empty() && text.back() != LineEndChar) {
            warnings.push_back({0, 0,
                                "the text does not end with CR: the reader never shows the "
                                "last byte of a text, so that byte will not be seen"});
        }
    } else {
        std::string converted;
        // Converting first means that ExpandMarkup works on code page 437, with one byte for each
        // character. Errors found here do not keep the later steps from running.
        Utf8ToCp437(text, options.Markup, converted, errors);
        if (options.Markup) {
            ExpandMarkup(converted, marked, errors, warnings);
        } else {
            marked.Text = converted;
        }
        // Done after the markup is expanded, because only then is the last byte of the text known,
        // and before wrapping and checks, so that both see the line end.
        EndWithLineEnd(marked.Text);
    }
    if (options.Raw || options.NoWrap) {
        lines = UnwrappedLines(marked.Text);
    } else {
        // Takes the whole marked document and not just its text, since a line end put in here
        // moves the lines after it, and the labels with them.
        lines = WrapWideLines(marked, warnings);
    }
    document = ResolveLabelLinks(marked);
    CheckResult checks = CheckDocument(document, lines);
    // Appended, so that the findings of the conversion, the markup and the wrapping are kept. The
    // return value therefore looks at the whole list and not at the checks alone.
    errors.insert(errors.end(), checks.Errors.begin(), checks.Errors.end());
    warnings.insert(warnings.end(), checks.Warnings.begin(), checks.Warnings.end());
    return errors.empty();
}

// True is the bad case: the output is the same file as the other one, and the message has been
// printed. It compares file identities, not path strings, because two different paths can name one
// file.
bool SameFileAs(const OutputPlan& plan, const std::string& other, const char* role,
                std::ostream& err) {
    if (!SameFile(plan.Identity, IdentifyFile(other))) {
        return false;
    }
    // An INPUT of - can clash too, when standard input is redirected from the file that OUTPUT
    // names.
    Say(err, Where(plan.Shown) + "error: it is the same file as the " + role + " " +
                 (other == "-" ? "<stdin>" : other) + ", which would be lost; name another OUTPUT");
    return true;
}

// The reader to copy: --reader, or the default reader (file_io.h).
std::string ReaderPath(const Options& options) {
    if (!options.Reader.empty()) {
        return options.Reader;
    }
    // Page and program are separate files with separate defaults. A --reader of the wrong kind is
    // not noticed here but in Build, once its bytes have been read.
    return options.Html ? DefaultPage() : DefaultReader();
}

// Comes before any reading, so an impossible OUTPUT is refused before the rest of the work.
// SameFileAs and WritePlanned both need the plan it fills.
bool PlanNamedOutput(const std::string& path, OutputPlan& plan, std::ostream& err) {
    std::string error;
    if (!PlanOutput(path, plan, error)) {
        Say(err, Where(path) + "error: cannot write it: " + error);
        return false;
    }
    return true;
}

// Writes the planned output, with the plan's note first. 0 or Failure.
int WritePlanned(const OutputPlan& plan, const std::vector<uint8_t>& bytes, bool executable,
                 std::ostream& err) {
    if (!plan.Note.empty()) {
        Say(err, Where(plan.Shown) + "note: " + plan.Note);
    }
    std::string error;
    if (!WriteOutput(plan, bytes, executable, error)) {
        Say(err, Where(plan.Shown) + "error: cannot write it: " + error);
        return Failure;
    }
    return 0;
}

// What goes into the reader's block: the document, the colours, and the
// output it offers, which a header line decides over --print and --file.
BlockContents ContentsFor(const Options& options, const std::string& input,
                          const std::string& document, std::ostream& err) {
    BlockContents contents;
    contents.Text = document;
    contents.Colour = options.Colour;
    if (HasHeaderLine(document)) {
        // At most one of the two becomes 1: p gives 1 and 0, f gives 0 and 1, # gives 0 and 0. For
        // f, FileAllowed alone stands for printing and files together.
        contents.PrintAllowed = document[0] == PrintHeader;
        contents.FileAllowed = document[0] == PrintAndFileHeader;
        // For Markdown the options have already gone into the header letter through
        // MarkdownSettingsFor, so it would be untrue to say that they are not used.
        if ((options.Print || options.File) && !options.Markdown) {
            Say(err, Where(input, 1) + "note: the header line '" + document[0] +
                         "' decides about printing; --print and --file are not used");
        }
    } else {
        contents.PrintAllowed = options.Print;
        contents.FileAllowed = options.File;
    }
    return contents;
}

// A negative status means that the preview could not be run, with the reason in error. Any other
// value is the preview's own and becomes the builder's exit status.
int RunPreviewOf(const std::vector<uint8_t>& file, const std::string& reader, std::ostream& err) {
    std::string error;
    const int status = RunPreview(file, reader, error);
    if (status < 0) {
        Say(err, "docreader-build: " + error);
        return Failure;
    }
    return status;
}

// The block is patched in a copy held in memory, so the reader on disk is only read. Each step
// returns on failure before the write at the end, which is the only place where OUTPUT is written.
int Build(const Options& options, std::ostream& err) {
    const bool preview = !options.Preview.empty();
    // Files is empty in a preview and must not be indexed then; without one CheckCombination has
    // made sure of two entries.
    const std::string& input = preview ? options.Preview : options.Files[0];
    const std::string reader = ReaderPath(options);
    OutputPlan plan;
    if (!preview) {
        if (!PlanNamedOutput(options.Files[1], plan, err)) {
            return Failure;
        }
        if (SameFileAs(plan, input, "INPUT", err) || SameFileAs(plan, reader, "reader", err)) {
            return Failure;
        }
    }
    std::vector<uint8_t> file;
    std::vector<uint8_t> page;
    size_t offset = 0;
    if (!ReadReader(reader, file, offset, err, &page)) {
        return Failure;
    }
    // The page is filled only if the reader was one, so the two sides differ exactly when the
    // request and the file do not match. Going on would save a page's bare module as a program, or
    // look for a page around a program that has none.
    if (options.Html != !page.empty()) {
        Say(err, Where(reader) + "error: " +
                     (options.Html ? "--html copies the reader's page, and this is no page"
                                   : "this is the reader's page: give --html to build a page"));
        return Failure;
    }
    std::string document;
    std::vector<Diagnostic> errors;
    std::vector<Diagnostic> warnings;
    // When there are errors only those are printed; warnings gathered up to then are dropped.
    if (!MakeDocument(options, input, document, errors, warnings)) {
        Report(input, "error", errors, ErrorsShown, err);
        return Failure;
    }
    Report(input, "warning", warnings, warnings.size(), err);
    for (const std::string& warning : ColourWarnings(options.Colour)) {
        Say(err, "docreader-build: warning: --colours: " + warning);
    }
    // Allowed only after MakeDocument has succeeded, as the block holds at most TextCapacity bytes
    // of text. The offset belongs to file as ReadReader left it, so nothing may insert or remove
    // bytes in between.
    PatchBlock(file, offset, ContentsFor(options, input, document, err));
    if (options.Html) {
        // The patched module goes back into its page, which a browser opens, so it gets no run
        // bits; the program below does.
        return WritePlanned(plan, WritePageModule(page, file), false, err);
    }
    return preview ? RunPreviewOf(file, reader, err) : WritePlanned(plan, file, true, err);
}

bool WriteStandardOutput(std::ostream& out, const std::string& text, std::ostream& err) {
    // Cleared so that a value left by some earlier call is not given as the reason. A stream need
    // not set errno, and when it is still 0 the message names no reason.
    errno = 0;
    out << text;
    // Brings a failure of buffered output, such as a full disk, to light while the exit status can
    // still report it.
    out.flush();
    if (out) {
        return true;
    }
    // Saved at once, because building and printing the message may change errno.
    const int cause = errno;
    Say(err, std::string("docreader-build: error: cannot write to standard output") +
                 (cause != 0 ? std::string(": ") + std::strerror(cause) : ""));
    return false;
}

int Extract(const Options& options, std::ostream& out, std::ostream& err, bool outIsTerminal) {
    const std::string& reader = options.Files[0];
    // CheckCombination has allowed one or two files here, so Files[1] is looked at only when it
    // exists.
    const bool toStandardOutput = options.Files.size() == 1 || options.Files[1] == "-";
    OutputPlan plan;
    if (!toStandardOutput) {
        if (!PlanNamedOutput(options.Files[1], plan, err)) {
            return Failure;
        }
        if (SameFileAs(plan, reader, "reader", err)) {
            return Failure;
        }
    } else if (options.Raw && outIsTerminal) {
        // Only a terminal is refused; standard output sent to a file or a pipe takes the raw
        // bytes.
        Say(err,
            "docreader-build: error: --raw writes the document's bytes as they are, control "
            "bytes included, so not to a terminal; name an OUTPUT or redirect");
        return Failure;
    }
    std::vector<uint8_t> file;
    size_t offset = 0;
    if (!ReadReader(reader, file, offset, err)) {
        return Failure;
    }
    BlockContents contents;
    std::string error;
    if (!ReadBlock(file, offset, contents, error)) {
        Say(err, Where(reader) + "error: " + error);
        return Failure;
    }
    std::string text = contents.Text;
    if (!options.Raw) {
        // The reverse order of MakeDocument: markup is written while the text is still code page
        // 437, and UTF-8 comes last. The second argument is true only for text that goes to a
        // terminal, where style codes and link marks have to appear as glyphs.
        text = Cp437ToUtf8(options.Markup ? WriteMarkup(text) : text,
                           toStandardOutput && outIsTerminal);
    }
    if (toStandardOutput) {
        return WriteStandardOutput(out, text, err) ? 0 : Failure;
    }
    // The extracted text is not a program, so no run bits are asked for.
    return WritePlanned(plan, std::vector<uint8_t>(text.begin(), text.end()), false, err);
}

}  // namespace

// Points at the constant that --help prints, which lives as long as the program, so the caller has
// nothing to free.
const char* HelpText() {
    return Help;
}

// The streams and the terminal flag come from the caller, so a run can be driven without a real
// terminal. The result is meant as the exit status of the process.
int RunBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool outIsTerminal) {
    Options options;
    if (!ParseOptions(args, options, err)) {
        return Failure;
    }
    // Tested before the version, so help wins when both are given. Neither needs valid file names,
    // as ParseOptions skipped those checks.
    if (options.Help) {
        return WriteStandardOutput(out, Help, err) ? 0 : Failure;
    }
    if (options.Version) {
        return WriteStandardOutput(out, "docreader-build " DOCREADER_VERSION "\n", err) ? 0
                                                                                        : Failure;
    }
    return options.Extract ? Extract(options, out, err, outIsTerminal) : Build(options, err);
}

}  // namespace builder
