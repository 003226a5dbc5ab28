// What the builder's fuzz targets ask of every document the builder makes:
// it goes into a block and comes back unchanged, and the reader's own
// start-up (PrepareDocument) takes it with the line count the builder
// counted, every line within the screen where the builder wraps, every link
// of the link table on a line of the body. A failure aborts, so libFuzzer
// keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/document_block.h"
#include "tools/block_image.h"
#include "tools/document_checks.h"
#include "tools/messages.h"

inline void FuzzFail(const char* what) {
    std::fprintf(stderr, "built document check: %s\n", what);
    std::abort();
}

// Every error says something and names a place inside the input.
inline void CheckErrors(const std::vector<builder::Diagnostic>& errors, size_t inputLines) {
    for (const builder::Diagnostic& error : errors) {
        if (error.Message.empty() || error.Line > inputLines + 1) {
            FuzzFail("an error without a message or outside the input");
        }
    }
}

// `wrapped`: the builder promised lines of at most 80 columns.
inline void CheckBuiltDocument(const std::string& document, bool wrapped, bool linksToLines) {
    if (document.size() > TextCapacity) {
        FuzzFail("a document longer than the buffer passed the checks");
    }
    std::vector<uint8_t> file = builder::FixedBlockBytes();
    file.insert(file.begin(), 8, 0);
    file.resize(builder::BlockSize, 0);
    builder::BlockContents contents;
    contents.Text = document;
    const std::vector<size_t> blocks = builder::FindBlocks(file);
    if (blocks.size() != 1) {
        FuzzFail("the fixed bytes do not make one block");
    }
    builder::PatchBlock(file, blocks[0], contents);
    builder::BlockContents back;
    std::string error;
    if (!builder::ReadBlock(file, blocks[0], back, error) || back.Text != document) {
        FuzzFail("the block does not give the document back");
    }
    std::memcpy(&TheDocumentBlock, file.data() + blocks[0], sizeof TheDocumentBlock);
    static ViewState view;
    std::memset(&view, 0, sizeof view);
    PrepareDocument(view);
    if (view.LineCount != builder::BodyLineCount(document)) {
        FuzzFail("the reader counts other lines than the builder");
    }
    if (wrapped) {
        for (const builder::Diagnostic& warning : builder::CheckDocument(document).Warnings) {
            if (warning.Message.find("columns wide on screen") != std::string::npos) {
                FuzzFail("a line wider than the screen");
            }
        }
    }
    for (uint8_t k = 1; linksToLines && k <= TheDocumentBlock.LinkCount; ++k) {
        uint32_t line = 0;
        for (uint16_t p = view.LinkTable[k] + 1; p <= view.TextLength; ++p) {
            const uint8_t c = view.Text[p - 1];
            if (c < '0' || c > '9') {
                break;
            }
            line = line * 10 + (c - '0');
        }
        if (line < 1 || line > view.LineCount) {
            FuzzFail("a link to no line of the body");
        }
    }
}
