// UTF-8 <-> code page 437 through iconv, line by line so that an error can
// name its line and column.
#include "tools/text_conversion.h"

#include <errno.h>
#include <iconv.h>

#include <cstdio>

namespace builder {
namespace {

// One iconv conversion descriptor for the life of a call.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; on failure returns false and sets `consumed` to
    // the number of bytes converted before the failing one.
    bool Convert(const std::string& in, std::string& out, size_t& consumed) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in.data());
        size_t sourceLeft = in.size();
        char buffer[4096];
        while (sourceLeft > 0) {
            char* target = buffer;
            size_t targetLeft = sizeof buffer;
            const size_t result = iconv(handle_, &source, &sourceLeft, &target, &targetLeft);
            out.append(buffer, static_cast<size_t>(target - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                consumed = in.size() - sourceLeft;
                return false;
            }
        }
        return true;
    }

  private:
    iconv_t handle_;
};

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Characters (not bytes) in the first `bytes` bytes of valid UTF-8.
unsigned CountCharacters(const std::string& text, size_t bytes) {
    unsigned count = 0;
    for (size_t i = 0; i < bytes; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Why the character at `at` failed: not UTF-8 at all, or no code page 437
// form (named by its code point and shown as itself).
std::string DescribeFailure(const std::string& line, size_t at) {
    const auto lead = static_cast<unsigned char>(line[at]);
    const size_t length = SequenceLength(lead);
    bool valid = length > 0 && at + length <= line.size();
    unsigned long codePoint = length == 1 ? lead : (lead & (0xFF >> (length + 1)));
    for (size_t i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(line[at + i]);
        valid = (next & 0xC0) == 0x80;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (!valid) {
        char text[64];
        std::snprintf(text, sizeof text, "the byte %02X is not valid UTF-8", lead);
        return text;
    }
    char text[64];
    std::snprintf(text, sizeof text, "U+%04lX ", codePoint);
    return std::string(text) + "'" + line.substr(at, length) + "' has no code page 437 form";
}

}  // namespace

bool Utf8ToCp437(const std::string& input, std::string& output, SourcePlace& place,
                 std::string& error) {
    Converter converter("CP437", "UTF-8");
    if (!converter.Usable()) {
        place = SourcePlace{};
        error = "iconv offers no conversion from UTF-8 to CP437 here";
        return false;
    }
    size_t pos = input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    unsigned lineNumber = 1;
    output.clear();
    while (pos < input.size()) {
        size_t end = input.find_first_of("\r\n", pos);
        const bool hasEnd = end != std::string::npos;
        if (!hasEnd) {
            end = input.size();
        }
        const std::string line = input.substr(pos, end - pos);
        size_t consumed = 0;
        if (!converter.Convert(line, output, consumed)) {
            place.Line = lineNumber;
            place.Column = CountCharacters(line, consumed) + 1;
            error = DescribeFailure(line, consumed);
            return false;
        }
        if (!hasEnd) {
            break;
        }
        output.push_back('\r');
        pos = end + 1;
        if (input[end] == '\r' && pos < input.size() && input[pos] == '\n') {
            ++pos;
        }
        ++lineNumber;
    }
    return true;
}

bool Cp437ToUtf8(const std::string& document, std::string& output, std::string& error) {
    Converter converter("UTF-8", "CP437");
    output.clear();
    size_t consumed = 0;
    if (!converter.Usable() || !converter.Convert(document, output, consumed)) {
        error = "iconv offers no conversion from CP437 to UTF-8 here";
        return false;
    }
    for (char& c : output) {
        if (c == '\r') {
            c = '\n';
        }
    }
    return true;
}

}  // namespace builder
