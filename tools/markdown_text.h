// The characters of a Markdown text on their way to code page 437: each
// character as the builder takes it everywhere, common typography that code
// page 437 lacks as the nearest plain text (counted, for one warning a kind),
// HTML entities decoded, and every fault tied to its line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/messages.h"

namespace builder {

// Line and column (in characters, from 1) of byte offsets in a source.
class SourcePlaces {
  public:
    explicit SourcePlaces(const std::string& source);
    Diagnostic At(size_t offset, const std::string& message) const;
    unsigned LineOf(size_t offset) const;

  private:
    const std::string& Source_;
    std::vector<size_t> LineStarts_;
};

class MarkdownText {
  public:
    MarkdownText(const SourcePlaces& places, std::vector<Diagnostic>& errors)
        : Places_(places), Errors_(errors) {}

    // `utf8` (no line ends in it) as code page 437; `offset` is where it
    // starts in the source, for the messages. A no-break space becomes a
    // space byte. A character that cannot be written adds an error and
    // leaves a '?'.
    std::string Convert(const std::string& utf8, size_t offset);

    // The character an entity such as "&amp;", "&#169;" or "&#xA9;" stands
    // for, as UTF-8; an unknown name stays as written, with a warning.
    std::string DecodeEntity(const std::string& entity, size_t offset,
                             std::vector<Diagnostic>& warnings);

    // One warning for each kind of character that was replaced, with its
    // count and its first place.
    void ReplacementWarnings(std::vector<Diagnostic>& warnings) const;

  private:
    struct Replaced {
        size_t Count = 0;
        size_t FirstOffset = 0;
    };
    const SourcePlaces& Places_;
    std::vector<Diagnostic>& Errors_;
    std::map<uint32_t, Replaced> Replacements_;
};

}  // namespace builder
