// The Markdown path on a machine built without the parser library: it says
// how to get it.
#include "tools/markdown_tree.h"

namespace builder {

bool MarkdownAvailable() {
    return false;
}

bool ParseMarkdown(const std::string&, MdBlock& document, std::string& error) {
    document = MdBlock();
    error =
        "this docreader-build was made without the Markdown parser md4c; install it "
        "(apt-get install libmd4c-dev) and build docreader-build again";
    return false;
}

}  // namespace builder
