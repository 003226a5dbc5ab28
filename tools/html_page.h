// The reader's web page as a file: the page holds the reader's WebAssembly
// module, with its document block, as base64 text in one data element. The
// builder takes the module out, writes the document into it and puts it
// back; nothing else of the page changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace builder {

std::string Base64Encode(const std::vector<uint8_t>& bytes);
// False when `text` is not base64 (blanks and line ends are skipped).
bool Base64Decode(const std::string& text, std::vector<uint8_t>& bytes);

// True when `file` is a page with one module element in it.
bool IsReaderPage(const std::vector<uint8_t>& file);

// The module of a page; false with the reason when it has none or it is no
// base64.
bool ReadPageModule(const std::vector<uint8_t>& page, std::vector<uint8_t>& module,
                    std::string& error);

// The page with `module` in place of the one it holds.
std::vector<uint8_t> WritePageModule(const std::vector<uint8_t>& page,
                                     const std::vector<uint8_t>& module);

}  // namespace builder
