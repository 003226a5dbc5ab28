// From Markdown to a reader's document: parse, lay out, and check that it
// fits, naming what to cut when it does not.
#include "tools/markdown.h"

#include <algorithm>

#include "document/document_block.h"
#include "tools/byte_meanings.h"
#include "tools/document_checks.h"
#include "tools/markdown_tree.h"

namespace builder {
namespace {

// Takes Markdown text to a finished document in steps that each need the one before: parse into a
// tree, lay the tree out, measure the result, then run the document checks. Errors gather in the
// caller's list, and comparing its length with that on entry tells whether this run added one.
// When the laid-out bytes or lines are too many, the section lines recorded by the layout are
// turned into byte counts, so that the error can name the largest sections.
constexpr size_t SectionsNamed = 5;
constexpr size_t MaxBodyLineEnds = LineIndexCapacity - 2;

std::string WithThousands(size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so an insertion never shifts the places still to come: 1234567 becomes
    // 1234,567 and then 1,234,567.
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

struct SectionSize {
    std::string Name;
    size_t Bytes;
    size_t Lines;
};

// The bytes and lines of each section of the laid-out document, the text
// before the first section counted as one more.
std::vector<SectionSize> SectionSizes(const LaidOut& laid) {
    std::vector<size_t> lineStarts;  // of body lines, as offsets
    const size_t bodyStart = laid.Document.find(LineEndChar) + 1;
    for (size_t at = bodyStart; at < laid.Document.size();) {
        lineStarts.push_back(at);
        // The layout ends every line with LineEndChar, so the search always finds one; a last line
        // without it would set `at` back to 0 and the loop would start over.
        at = laid.Document.find(LineEndChar, at) + 1;
    }
    const size_t end = laid.Document.size();
    // A line one past the last body line gives the end of the document, which closes the last
    // section.
    auto offsetOf = [&](unsigned line) {
        return line >= 1 && line <= lineStarts.size() ? lineStarts[line - 1] : end;
    };
    std::vector<SectionSize> sizes;
    // With no sections, the whole body counts as text before the first one.
    unsigned firstLine = laid.Sections.empty() ? static_cast<unsigned>(lineStarts.size() + 1)
                                               : laid.Sections.front().Line;
    if (firstLine > 1) {
        sizes.push_back(
            {"(before the first section)", offsetOf(firstLine) - bodyStart, firstLine - 1});
    }
    for (size_t i = 0; i < laid.Sections.size(); ++i) {
        const unsigned line = laid.Sections[i].Line;
        const unsigned next = i + 1 < laid.Sections.size()
                                  ? laid.Sections[i + 1].Line
                                  : static_cast<unsigned>(lineStarts.size() + 1);
        sizes.push_back({laid.Sections[i].Name, offsetOf(next) - offsetOf(line), next - line});
    }
    // Stable, so sections of equal size stay in document order.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const SectionSize& a, const SectionSize& b) { return a.Bytes > b.Bytes; });
    return sizes;
}

std::string LargestSections(const LaidOut& laid) {
    const std::vector<SectionSize> sizes = SectionSizes(laid);
    std::string list;
    for (size_t i = 0; i < sizes.size() && i < SectionsNamed; ++i) {
        list += (i == 0 ? "" : ", ") + Cp437ForMessage(sizes[i].Name) + " " +
                WithThousands(sizes[i].Bytes) + " bytes in " + WithThousands(sizes[i].Lines) +
                (sizes[i].Lines == 1 ? " line" : " lines");
    }
    return list.empty() ? "" : "; the largest sections: " + list;
}

// The errors for a laid-out document the reader cannot hold. True when it
// fits.
bool CheckFits(const LaidOut& laid, std::vector<Diagnostic>& errors) {
    const std::string& document = laid.Document;
    const size_t bodyStart = document.find(LineEndChar) + 1;
    const auto lineEnds = static_cast<size_t>(
        std::count(document.begin() + static_cast<long>(bodyStart), document.end(), LineEndChar));
    std::string over;
    // The 10,000 and 6,998 in the messages are plain text, not made from the constants, so a
    // change to either limit has to be carried over by hand. When both limits are exceeded, the
    // bytes alone are named.
    if (document.size() > TextCapacity) {
        over = "the document laid out for the reader is " + WithThousands(document.size()) +
               " bytes, " + WithThousands(document.size() - TextCapacity) +
               " more than the 10,000 that fit";
    } else if (lineEnds > MaxBodyLineEnds) {
        over = "the document laid out for the reader has " + WithThousands(lineEnds) + " lines, " +
               WithThousands(lineEnds - MaxBodyLineEnds) +
               " more than the 6,998 the reader can index";
    } else {
        return true;
    }
    errors.push_back({0, 0, over + LargestSections(laid)});
    return false;
}

}  // namespace

bool MarkdownToDocument(const std::string& source, const MarkdownSettings& settings,
                        std::string& document, std::vector<unsigned>& inputLines,
                        std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings) {
    const size_t before = errors.size();
    // A byte order mark comes off first; the parser and the layout both get the text after it, so
    // their offsets agree.
    const std::string text = source.compare(0, 3, "\xEF\xBB\xBF") == 0 ? source.substr(3) : source;
    MdBlock tree;
    std::string failure;
    if (!ParseMarkdown(text, tree, failure)) {
        errors.push_back({0, 0, failure});
        return false;
    }
    LaidOut laid;
    LayOutMarkdown(tree, text, settings, laid, errors, warnings);
    // A text that does not fit says so beside its other errors, so that the
    // author sees at once all there is to mend.
    if (!CheckFits(laid, errors) || errors.size() != before) {
        return false;
    }
    // Reached only by a layout that fits and brought no errors. `document` and `inputLines` are
    // filled even when these checks find errors, so the return value decides whether they may be
    // used.
    CheckResult checks = CheckDocument(laid.Document, laid.InputLines);
    errors.insert(errors.end(), checks.Errors.begin(), checks.Errors.end());
    warnings.insert(warnings.end(), checks.Warnings.begin(), checks.Warnings.end());
    document = laid.Document;
    inputLines = laid.InputLines;
    return errors.size() == before;
}

}  // namespace builder
