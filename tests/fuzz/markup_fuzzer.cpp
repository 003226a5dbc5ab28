// Fuzz target: the builder's way for a UTF-8 text with or without its brace
// markup, in the order the builder takes it: conversion to code page 437,
// the markup, the wrapping, the label links, the document checks. Either the
// document passes the checks of built_document_check.h, or there are errors,
// each with a message and a place in the input. The first byte: bit 0 the
// markup is read, bit 1 no wrapping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/built_document_check.h"
#include "tools/line_wrap.h"
#include "tools/markup.h"
#include "tools/text_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 64 * 1024) {
        return 0;
    }
    const bool markup = (data[0] & 1) != 0;
    const bool wrap = (data[0] & 2) == 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<builder::Diagnostic> errors;
    std::vector<builder::Diagnostic> warnings;
    std::string converted;
    builder::Utf8ToCp437(input, markup, converted, errors);
    builder::MarkedDocument marked;
    if (markup) {
        builder::ExpandMarkup(converted, marked, errors, warnings);
    } else {
        marked.Text = converted;
    }
    if (!marked.Text.empty() && marked.Text.back() != '\r') {
        marked.Text.push_back('\r');
    }
    const builder::InputLines lines =
        wrap ? builder::WrapWideLines(marked, warnings) : builder::UnwrappedLines(marked.Text);
    const std::string document = builder::ResolveLabelLinks(marked);
    const builder::CheckResult checks = builder::CheckDocument(document, lines);
    errors.insert(errors.end(), checks.Errors.begin(), checks.Errors.end());
    size_t inputLines = 1;
    for (char c : input) {
        inputLines += c == '\n' || c == '\r' ? 1 : 0;
    }
    CheckErrors(errors, inputLines);
    if (errors.empty()) {
        CheckBuiltDocument(document, wrap, false);
    }
    return 0;
}
