// Finding, patching and reading the DocumentBlock inside a program file.
#include "tools/block_image.h"

#include <algorithm>
#include <functional>

#include "document/document_format.h"

namespace builder {
namespace {

// Treats a program file as plain bytes and reaches the fields of a DocumentBlock in it by their
// offsets in the struct. FindBlocks supplies the offset where a block starts; PatchBlock and
// ReadBlock take such an offset and do not check it against the file size. Searching and patching
// build the class maps with the same function, so a patched block can be found again.
constexpr size_t MapsOffset = offsetof(DocumentBlock, StyleCodes);
constexpr size_t LengthOffset = offsetof(DocumentBlock, StoredLength);
constexpr size_t MarkerOffset = offsetof(DocumentBlock, BlockMarker);
constexpr size_t TextOffset = offsetof(DocumentBlock, TextBuffer);

// Bit c & 7 of byte c >> 3 stands for character c, lowest bit first: '9' is 57, so it sets bit 1
// of byte 7. A map of 32 bytes has room for c up to 255.
void SetMember(uint8_t* map, unsigned c) {
    map[c >> 3] = static_cast<uint8_t>(map[c >> 3] | (1u << (c & 7)));
}

// The class maps as delivered: StyleCodes, DigitChars and bytes 4..15 of the
// map of the editable characters 32..125.
std::vector<uint8_t> DeliveredClassMaps() {
    uint8_t styles[32] = {};
    for (unsigned c : StyleCodeSet) {
        SetMember(styles, c);
    }
    uint8_t digits[32] = {};
    for (unsigned c = '0'; c <= '9'; ++c) {
        SetMember(digits, c);
    }
    uint8_t editable[32] = {};
    for (unsigned c = 32; c <= 125; ++c) {
        SetMember(editable, c);
    }
    std::vector<uint8_t> maps(styles, styles + 32);
    maps.insert(maps.end(), digits, digits + 32);
    // 32 >> 3 is 4 and 125 >> 3 is 15, so these 12 bytes hold every bit that was set. The three
    // parts make 32 + 32 + 12 = 76 bytes.
    maps.insert(maps.end(), editable + 4, editable + 16);
    return maps;
}

// The first byte is the count of the letters after it, and it belongs to the bytes compared.
const uint8_t Marker[] = {5, 'Z', 'Z', 'Z', 'Z', 'Z'};

void PutByte(std::vector<uint8_t>& file, size_t offset, size_t field, uint8_t value) {
    file[offset + field] = value;
}

}  // namespace

std::vector<uint8_t> FixedBlockBytes() {
    std::vector<uint8_t> fixed = DeliveredClassMaps();
    // These two bytes keep the marker at its place: 76 + 2 + 6 makes the 84 bytes of offsets 8 to
    // 91.
    fixed.push_back(0);  // StoredLength, open
    fixed.push_back(0);
    fixed.insert(fixed.end(), std::begin(Marker), std::end(Marker));
    return fixed;
}

std::vector<size_t> FindBlocks(const std::vector<uint8_t>& file) {
    const std::vector<uint8_t> maps = DeliveredClassMaps();
    std::vector<size_t> found;
    // The searcher keeps iterators into maps, so maps must stay alive and unchanged while it is
    // used.
    const std::boyer_moore_searcher searcher(maps.begin(), maps.end());
    auto from = file.begin();
    while (true) {
        const auto hit = std::search(from, file.end(), searcher);
        if (hit == file.end()) {
            break;
        }
        const size_t at = static_cast<size_t>(hit - file.begin());
        // Has to happen before the checks below, since their continue would otherwise find the
        // same hit again without end. One byte further, not a whole match, also finds overlapping
        // places.
        from = hit + 1;
        // So near the start of the file the subtraction below would wrap around, as size_t has no
        // negative values.
        if (at < MapsOffset) {
            continue;
        }
        const size_t start = at - MapsOffset;
        if (start + BlockSize > file.size()) {
            continue;
        }
        // The maps alone could occur elsewhere in a program, so the marker decides. StoredLength
        // lies between the two and is not compared, because it changes with the document.
        if (std::equal(std::begin(Marker), std::end(Marker), file.begin() + start + MarkerOffset)) {
            found.push_back(start);
        }
    }
    return found;
}

void PatchBlock(std::vector<uint8_t>& file, size_t offset, const BlockContents& contents) {
    PutByte(file, offset, offsetof(DocumentBlock, PrintAllowed), contents.PrintAllowed);
    PutByte(file, offset, offsetof(DocumentBlock, FileAllowed), contents.FileAllowed);
    PutByte(file, offset, offsetof(DocumentBlock, OutputError), 0);
    PutByte(file, offset, offsetof(DocumentBlock, EpsonCodes), 1);
    PutByte(file, offset, offsetof(DocumentBlock, StyleCharsToFile), 1);
    PutByte(file, offset, offsetof(DocumentBlock, Reserved), 0);
    PutByte(file, offset, offsetof(DocumentBlock, LinkCount), 0);
    PutByte(file, offset, offsetof(DocumentBlock, ScreenOnly), 0);
    const std::vector<uint8_t> fixed = FixedBlockBytes();
    // This also writes zeros over StoredLength, so the real length has to be stored after it.
    std::copy(fixed.begin(), fixed.end(), file.begin() + offset + MapsOffset);
    const size_t stored = contents.Text.size() + 1;
    // Low byte first: a full text of 10000 bytes is stored as 10001, 2711h, thus 11h and then 27h.
    PutByte(file, offset, LengthOffset, static_cast<uint8_t>(stored & 0xFF));
    PutByte(file, offset, LengthOffset + 1, static_cast<uint8_t>(stored >> 8));
    const auto text = file.begin() + offset + TextOffset;
    std::copy(contents.Text.begin(), contents.Text.end(), text);
    // Overwrites what a longer earlier document left behind. A text above TextCapacity would turn
    // this range around, so the caller must keep to the limit.
    std::fill(text + contents.Text.size(), text + TextCapacity, ' ');
    PutByte(file, offset, offsetof(DocumentBlock, StoredStatusAttr), contents.Colour.Status);
    PutByte(file, offset, offsetof(DocumentBlock, StoredNormalAttr), contents.Colour.Normal);
    PutByte(file, offset, offsetof(DocumentBlock, StoredHighlightAttr), contents.Colour.Highlight);
}

bool ReadBlock(const std::vector<uint8_t>& file, size_t offset, BlockContents& contents,
               std::string& error) {
    const unsigned stored = file[offset + LengthOffset] | (file[offset + LengthOffset + 1] << 8);
    // Checked before the text range is formed from it. A stored 1 is an empty document and 10001 a
    // full one; on failure contents stays untouched.
    if (stored < 1 || stored > TextCapacity + 1u) {
        error = "its block holds the length " + std::to_string(stored) +
                ", outside 1..10001, so it holds no document";
        return false;
    }
    const auto text = file.begin() + offset + TextOffset;
    contents.Text.assign(text, text + (stored - 1));
    contents.PrintAllowed = file[offset + offsetof(DocumentBlock, PrintAllowed)];
    contents.FileAllowed = file[offset + offsetof(DocumentBlock, FileAllowed)];
    contents.Colour.Status = file[offset + offsetof(DocumentBlock, StoredStatusAttr)];
    contents.Colour.Normal = file[offset + offsetof(DocumentBlock, StoredNormalAttr)];
    contents.Colour.Highlight = file[offset + offsetof(DocumentBlock, StoredHighlightAttr)];
    return true;
}

}  // namespace builder
