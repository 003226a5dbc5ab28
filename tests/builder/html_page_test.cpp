// The reader's page as the builder sees it: base64 both ways, and --html
// writing a document into the module a page holds, leaving the rest of the
// page as it was.
#include "tools/html_page.h"
#include "tests/builder/builder_fixture.h"
#include "tools/markdown_tree.h"

namespace {

// The texts leave tails of zero, one and two bytes, so no padding, two '=' and one '=' all come
// up. The bytes 00 FF FE make the six-bit values 0, 15, 63 and 62, which reaches the last two
// characters of the alphabet; that string is given its length because it starts with a zero byte.
TEST(Base64, EncodesAndDecodesEveryTailLength) {
    const struct {
        std::string Bytes;
        std::string Text;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes(c.Bytes.begin(), c.Bytes.end());
        EXPECT_EQ(builder::Base64Encode(bytes), c.Text);
        std::vector<uint8_t> back;
        EXPECT_TRUE(builder::Base64Decode(c.Text, back)) << c.Text;
        EXPECT_EQ(back, bytes) << c.Text;
    }
}

// Each text breaks at least one rule: a length that is no multiple of four, a single character
// before the padding, padding in the middle or at the front, a character outside the alphabet, a
// byte above 0x7F.
TEST(Base64, RefusesWhatIsNotBase64) {
    for (const char* text : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9", "Zm9v\x80"}) {
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(builder::Base64Decode(text, bytes)) << text;
    }
    // Line breaks are skipped, both between groups and at the end, so the two here leave just the
    // four bytes of "foob".
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(builder::Base64Decode("Zm9v\nYg==\n", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "foob");
}

// MakePage and PageBlock are opposites: one puts the test reader's bytes as base64 between
// PageHead and PageTail, the other gets the module back out of a page and reads its one document
// block.
class HtmlPage : public BuilderTest {
  protected:
    // A page around the test reader, as the page maker makes one.
    std::string MakePage() const {
        std::vector<uint8_t> module;
        std::string error;
        EXPECT_TRUE(builder::ReadFileUpTo(Reader_, builder::ReaderReadLimit, module, error));
        return Write("page.html", PageHead + builder::Base64Encode(module) + PageTail);
    }

    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    // After a failure the function goes on, hence the size test before blocks[0].
    builder::BlockContents PageBlock(const std::string& path) const {
        const std::string text = Read(path);
        std::vector<uint8_t> module;
        std::string error;
        EXPECT_TRUE(
            builder::ReadPageModule(std::vector<uint8_t>(text.begin(), text.end()), module, error))
            << error;
        builder::BlockContents contents;
        const auto blocks = builder::FindBlocks(module);
        EXPECT_EQ(blocks.size(), 1u);
        if (blocks.size() == 1) {
            EXPECT_TRUE(builder::ReadBlock(module, blocks[0], contents, error)) << error;
        }
        return contents;
    }

    const std::string PageHead =
        "<!DOCTYPE html><p>a page</p>\n<script type=\"application/octet-stream\" id=\"module\">";
    const std::string PageTail = "</script>\n<script>the script</script>\n";
};

TEST_F(HtmlPage, WritesTheDocumentIntoThePagesModule) {
    const std::string page = MakePage();
    // Read before the builder runs, to compare with once the page has served as --reader.
    const std::string delivered = PageBlock(page).Text;
    const Outcome outcome =
        Run({"--html", "--markup", "--reader", page,
             Write("in.txt", "fTitle\n{b}bold{/b} <script>\n"), Path("out.html")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    const std::string built = Read(Path("out.html"));
    // The base64 in the middle changes with the document, so the page is compared from its two
    // ends.
    EXPECT_EQ(built.substr(0, PageHead.size()), PageHead);
    EXPECT_EQ(built.substr(built.size() - PageTail.size()), PageTail);
    const builder::BlockContents contents = PageBlock(Path("out.html"));
    // {b} and {/b} have become the codes 6 and 5, and each line end a '\r'; <script> is plain text
    // to the markup. The literal is split after \x06 because the 'b' of "bold" would count as
    // another hex digit.
    EXPECT_EQ(contents.Text,
              "fTitle\r\x06"
              "bold\x05 <script>\r");
    EXPECT_EQ(contents.FileAllowed, 1);
    // The page built from is left as it was.
    EXPECT_EQ(PageBlock(page).Text, delivered);
}

// A Markdown text goes into a page as into a program.
TEST_F(HtmlPage, AMarkdownTextBecomesAPageToo) {
    if (!builder::MarkdownAvailable()) {
        GTEST_SKIP() << "built without md4c";
    }
    // No option asks for Markdown: the name in.md does. The heading becomes the 'f' title row, and
    // the bold text gets the same two codes as {b} and {/b}.
    const Outcome outcome = Run({"--html", "--reader", MakePage(),
                                 Write("in.md", "# Title\n\n**bold**\n"), Path("out.html")});
    ASSERT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(PageBlock(Path("out.html")).Text,
              "fTitle\r\x06"
              "bold\x05\r");
}

TEST_F(HtmlPage, ExtractReadsAPage) {
    const std::string page = MakePage();
    ASSERT_EQ(
        Run({"--html", "--reader", page, Write("in.txt", "just words\n"), Path("out.html")}).Status,
        0);
    // --extract takes a page without --html, and each stored '\r' comes back as '\n'.
    const Outcome outcome = Run({"--extract", Path("out.html")});
    EXPECT_EQ(outcome.Status, 0) << outcome.Err;
    EXPECT_EQ(outcome.Out, "just words\n");
}

TEST_F(HtmlPage, ProgramsAndPagesAreNotMixedUp) {
    const std::string page = MakePage();
    const std::string input = Write("in.txt", "words\n");
    const struct {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"--html", "--reader", Reader_, input, Path("out")}, "this is no page"},
        {{"--reader", page, input, Path("out")}, "give --html"},
        {{"--html", "--extract", page}, "does not go with --extract"},
        {{"--html", "--preview", input}, "does not go with --extract or --preview"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.Args);
        EXPECT_EQ(outcome.Status, 1) << c.Message;
        EXPECT_NE(outcome.Err.find(c.Message), std::string::npos) << outcome.Err;
        // The cases share one folder, so a file left by an earlier case would show here too.
        EXPECT_FALSE(std::filesystem::exists(Path("out")));
    }
    // Head and tail are those of a good page, so what is refused is the content: the blank and the
    // '!' are outside the base64 alphabet.
    Write("broken.html", PageHead + "not base64!" + PageTail);
    const Outcome broken = Run({"--html", "--reader", Path("broken.html"), input, Path("out")});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_NE(broken.Err.find("not base64"), std::string::npos) << broken.Err;
}

}  // namespace
