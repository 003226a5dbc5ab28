// The key loop, its dispatch tables and the navigation commands, run through
// the whole program on the scripted front.
#include "tests/viewer_fixture.h"

namespace {

class ViewerLoopTest : public ViewerTest {};

TEST_F(ViewerLoopTest, DeliveredDocumentShowsTitleBodyAndStatusRow) {
    ScriptOutcome outcome = Run();
    EXPECT_EQ(outcome.End, ScriptEnd::KeysUsedUp);
    EXPECT_EQ(RowText(1).substr(0, 43), "docreader: a guide to reading this document");
    EXPECT_EQ(
        RowText(25),
        " More.. <P>rint, <F>ind, <R>epeat, F1: Help, \x18/\x19,PgUp/Dn,Hm/End, Esc: quit   23 ");
}

}  // namespace
