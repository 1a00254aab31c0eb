// Unsaved edits of the program's windows, as the exit and each window's own close see them.
#include "IUnsavedEdits.h"

#include <gtest/gtest.h>

// Until the exit has asked about every window's edits, a window that closes asks about its own;
// once the exit has asked, the answers given there stand.
TEST(UnsavedEdits, AWindowAsksAboutItsOwnEditsUntilTheExitHasAsked)
{
    EXPECT_FALSE(VKUnsavedEditsSettled());   // as the program starts
    VKSetUnsavedEditsSettled(true);
    EXPECT_TRUE(VKUnsavedEditsSettled());
    VKSetUnsavedEditsSettled(false);
    EXPECT_FALSE(VKUnsavedEditsSettled());
}
