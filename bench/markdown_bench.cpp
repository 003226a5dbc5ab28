// Times the builder on one document of about 10,000 bytes written in
// Markdown, through --markdown and, as the same text, through --markup: a
// whole build of a reader each time (read, lay out or wrap, check, patch
// the copy, write it), in this process. Prints the median of each and their
// ratio; asserts nothing.
//
//   markdown_bench READER [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "tools/build_command.h"
#include "tools/document_checks.h"
#include "tools/line_wrap.h"
#include "tools/markdown.h"
#include "tools/markup.h"
#include "tools/text_conversion.h"

namespace {

// Prose with the constructs a README has: sections, emphasis, lists, code,
// a table, links; no braces, so that the markup path takes it as text.
std::string MakeDocument(size_t size) {
    const char* const words[] = {"reader", "screen", "line",  "page",  "menu",  "digit",
                                 "key",    "text",   "block", "print", "file",  "column",
                                 "title",  "status", "row",   "find",  "build", "link"};
    std::string text = "# The bench document\n\n";
    unsigned seed = 1;
    auto word = [&] {
        seed = seed * 1103515245 + 12345;
        return std::string(words[(seed >> 16) % (sizeof words / sizeof words[0])]);
    };
    for (int section = 1; text.size() < size; ++section) {
        text += "## Section " + std::to_string(section) + "\n\n";
        for (int paragraph = 0; paragraph < 3 && text.size() < size; ++paragraph) {
            std::string line;
            for (int n = 0; n < 60; ++n) {
                std::string w = word();
                if (n % 11 == 3) {
                    w = "*" + w + "*";
                } else if (n % 13 == 5) {
                    w = "**" + w + "**";
                } else if (n % 17 == 7) {
                    w = "`" + w + "`";
                }
                line += (n == 0 ? "" : n % 12 == 0 ? "\n" : " ") + w;
            }
            text += line + ".\n\n";
        }
        text += "- " + word() + " and " + word() + "\n- " + word() + "\n  - " + word() + "\n\n";
        text += "```\n" + word() + " --" + word() + "\n```\n\n";
        text += "| a | b |\n|---|---|\n| " + word() + " | " + word() + " |\n\n";
        text += "See [section 1](#section-1) and <https://example.org/" + word() + ">.\n\n";
    }
    return text.substr(0, text.rfind("\n\n", size) + 2);
}

// The text alone, in memory, from UTF-8 to the checked document: what the
// two paths do differently, without the reading and writing of the reader.
template <typename Work>
double MedianOf(Work work, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void MarkdownText(const std::string& text) {
    std::string document;
    std::vector<unsigned> lines;
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    builder::MarkdownToDocument(text, builder::MarkdownSettings(), document, lines, errors,
                                warnings);
}

void MarkupText(const std::string& text) {
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    std::string converted;
    builder::Utf8ToCp437(text, true, converted, errors);
    builder::MarkedDocument marked;
    builder::ExpandMarkup(converted, marked, errors, warnings);
    const builder::InputLines lines = builder::WrapWideLines(marked, warnings);
    builder::CheckDocument(builder::ResolveLabelLinks(marked), lines);
}

double Milliseconds(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = builder::RunBuilder(args, out, err);
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
        std::fprintf(stderr, "the build failed:\n%s", err.str().c_str());
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: markdown_bench READER [RUNS]\n");
        return 2;
    }
    const std::string reader = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    char folder[] = "/tmp/docreader-markdown-bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;
    const std::string text = MakeDocument(9800);
    const std::string markdown = dir + "/bench.md";
    const std::string plain = dir + "/bench.txt";
    std::ofstream(markdown, std::ios::binary) << text;
    std::ofstream(plain, std::ios::binary) << text;
    // The two builds take turns, so that a busy moment of the machine
    // falls on both alike.
    std::vector<double> markdownTimes;
    std::vector<double> markupTimes;
    for (int run = 0; run < runs; ++run) {
        markdownTimes.push_back(
            Milliseconds({"--markdown", "--reader", reader, markdown, dir + "/md-reader"}));
        markupTimes.push_back(
            Milliseconds({"--markup", "--reader", reader, plain, dir + "/markup-reader"}));
    }
    const double md = Median(markdownTimes);
    const double mu = Median(markupTimes);
    std::printf("a %zu-byte Markdown document, the median of %d builds each:\n", text.size(), runs);
    std::printf("  --markdown  %8.3f ms\n", md);
    std::printf("  --markup    %8.3f ms  (the same text)\n", mu);
    std::printf("  ratio       %8.2f\n", md / mu);
    const double mdText = MedianOf([&] { MarkdownText(text); }, runs);
    const double muText = MedianOf([&] { MarkupText(text); }, runs);
    std::printf("the text alone, in memory (no reader read or written):\n");
    std::printf("  --markdown  %8.3f ms\n", mdText);
    std::printf("  --markup    %8.3f ms\n", muText);
    std::printf("  ratio       %8.2f\n", mdText / muText);
    std::remove(markdown.c_str());
    std::remove(plain.c_str());
    std::remove((dir + "/md-reader").c_str());
    std::remove((dir + "/markup-reader").c_str());
    rmdir(folder);
    return 0;
}
