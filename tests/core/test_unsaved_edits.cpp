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

namespace {
struct Window : IUnsavedEdits
{
    QString name;
    bool edits = false;
    explicit Window(const char *n) : name(QString::fromLatin1(n)) {}
    bool HasUnsavedEdits() const override { return edits; }
    QString UnsavedEditsName() const override { return name; }
    bool SaveUnsavedEdits() override { return true; }
};
} // namespace

// The exit names the registered windows that hold edits, each once, in the order they registered;
// a window gone is not asked about.
TEST(UnsavedEdits, TheExitFindsEachRegisteredWindowWithEditsOnce)
{
    Window a("A"), b("B"), c("C");
    for (Window *w : {&a, &b, &c, &a})
        VKRegisterUnsavedEdits(w);
    a.edits = c.edits = true;
    EXPECT_EQ(VKUnsavedEditors(), (QList<IUnsavedEdits *>{&a, &c}));
    VKUnregisterUnsavedEdits(&a);
    b.edits = true;
    EXPECT_EQ(VKUnsavedEditors(), (QList<IUnsavedEdits *>{&b, &c}));
    VKUnregisterUnsavedEdits(&b);
    VKUnregisterUnsavedEdits(&c);
    EXPECT_TRUE(VKUnsavedEditors().isEmpty());
}
