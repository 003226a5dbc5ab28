// Fuzz target: the builder's Markdown path on arbitrary bytes. Either the
// document passes the checks of built_document_check.h, or there are errors,
// each with a message and a place in the input; never a crash, a hang or a
// sanitizer report. The first byte picks the settings: bit 0 no contents
// menu, bit 1 a title given, bit 2 printing only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/built_document_check.h"
#include "tools/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 64 * 1024) {
        return 0;
    }
    builder::MarkdownSettings settings;
    settings.Contents = (data[0] & 1) == 0;
    settings.HaveTitle = (data[0] & 2) != 0;
    settings.Title = "A title";
    settings.HeaderLetter = (data[0] & 4) != 0 ? 'p' : 'f';
    settings.NamedTitle = "input.md";
    const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string document;
    std::vector<unsigned> lines;
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    const bool built =
        builder::MarkdownToDocument(source, settings, document, lines, errors, warnings);
    size_t inputLines = 1;
    for (char c : source) {
        inputLines += c == '\n' || c == '\r' ? 1 : 0;
    }
    CheckErrors(errors, inputLines);
    if (built != errors.empty()) {
        FuzzFail("success and errors disagree");
    }
    if (built) {
        CheckBuiltDocument(document, true, true);
    }
    return 0;
}
