// The DocumentBlock as bytes inside a program file: how the builder finds it
// by its fixed bytes (the class maps and the five-'Z' marker), how it writes a
// document, flags and colours into it, and how it reads them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/document_block.h"

namespace builder {

constexpr size_t BlockSize = sizeof(DocumentBlock);

// The colour triple as stored in the block, named by what each one colours.
struct Colours {
    uint8_t Normal = 0x0F;
    uint8_t Highlight = 0x0E;
    uint8_t Status = 0x70;
};

// What the builder puts into a block and what it reads back from one.
struct BlockContents {
    std::string Text;  // code page 437 bytes, at most TextCapacity
    uint8_t PrintAllowed = 0;
    uint8_t FileAllowed = 0;
    Colours Colour;
};

// The bytes at offsets 8..91 that every delivered block carries, with the
// two bytes of StoredLength (offsets 84, 85) left open.
std::vector<uint8_t> FixedBlockBytes();

// Offsets of every place in `file` where a block starts (all of it inside the
// file). The builder accepts exactly one.
std::vector<size_t> FindBlocks(const std::vector<uint8_t>& file);

// Writes the contents into the block at `offset`: the text, StoredLength =
// length + 1, spaces after the text, the flags and colours, and the other
// fields as the program is delivered (LinkCount 0 above all, since the
// reader counts links up from the stored value).
void PatchBlock(std::vector<uint8_t>& file, size_t offset, const BlockContents& contents);

// Reads the block at `offset`; false with a reason when its StoredLength lies
// outside 1..10001.
bool ReadBlock(const std::vector<uint8_t>& file, size_t offset, BlockContents& contents,
               std::string& error);

}  // namespace builder
