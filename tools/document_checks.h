// What the builder checks in a document before it goes into a reader: the
// limits the reader cannot go past (errors) and what the reader would show
// otherwise than the writer may expect (warnings). Also the two facts of the
// text that other parts of the builder need: the header line and the number
// of body lines, counted as the reader counts them.
#pragma once

#include <string>
#include <vector>

namespace builder {

// One error or warning; Line is the line of the document (the header line
// is line 1), 0 when it concerns the document as a whole.
struct Finding {
    unsigned Line;
    std::string Message;
};

struct CheckResult {
    std::vector<Finding> Errors;
    std::vector<Finding> Warnings;
};

// True when the first byte is '#', 'f' or 'p': the first line is a header.
bool HasHeaderLine(const std::string& document);

// The reader's LineCount for this text.
unsigned BodyLineCount(const std::string& document);

CheckResult CheckDocument(const std::string& document);

}  // namespace builder
