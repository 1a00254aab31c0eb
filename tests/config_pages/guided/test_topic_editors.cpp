// The value editors of the guided topic pages, one frame for the VK47 and the VK64 pages, as a
// table over both: a typed value is stored only when committed, an arrow step stores at once,
// and the focus shows the editor's range as its hint.
#include "TFormVK47SimpleTopics.h"
#include "TFormVK64SimpleTopics.h"
#include "TVKRecipes.h"
#include "VK47VK64BuiltIn.h"
#include "VKMsgBox.h"
#include "VKParamListDelegate.h"

#include <QLocale>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct EditorCase {
    const char *name;
    // Makes the page on a fresh built-in recipe; returns the editor and the value it stores.
    std::function<TVKTopicPage *(TVKValue *&stored)> make;
    int editor;
    const char *typed;
    int raw;            // raw value after the typed value is committed
    const char *hint;   // the editor's hint
};

void PrintTo(const EditorCase &c, std::ostream *os) { *os << c.name; }

class TopicEditors : public ::testing::TestWithParam<EditorCase>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
    }
    void TearDown() override { TVKMsg::setResponder(nullptr); }
};

TEST_P(TopicEditors, TypedValuesStoreWhenCommittedAndStepsAtOnce)
{
    const EditorCase &c = GetParam();
    TVKValue *stored = nullptr;
    std::unique_ptr<TVKTopicPage> page(c.make(stored));
    page->RefreshData();
    page->show();
    TVKStepDoubleSpinBox *ed = page->Editor(c.editor);
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(ed->isEnabled());
    const uint16_t before = stored->RecBinVal;

    ed->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ed->toolTip().trimmed(), QString::fromLatin1(c.hint));
    ed->selectAll();
    QTest::keyClicks(ed, c.typed);
    EXPECT_EQ(stored->RecBinVal, before) << "no store while typing";
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(stored->RecBinVal, c.raw);

    // Shown again as stored, then one arrow step stores the next value.
    page->RefreshData();
    ed->stepBy(1);
    EXPECT_GT(stored->RecBinVal, c.raw);
}

// A page taken down while its editor holds typed text (the program's teardown, a model switch):
// the text goes with it, nothing is stored and nothing of the page is touched once it is gone.
TEST_P(TopicEditors, TextTypedAndNeverCommittedGoesWithThePage)
{
    const EditorCase &c = GetParam();
    TVKValue *stored = nullptr;
    std::unique_ptr<TVKTopicPage> page(c.make(stored));
    page->RefreshData();
    page->show();
    TVKStepDoubleSpinBox *ed = page->Editor(c.editor);
    ASSERT_NE(ed, nullptr);
    ed->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(ed->hasFocus());
    const uint16_t before = stored->RecBinVal;
    ed->selectAll();
    QTest::keyClicks(ed, c.typed);

    page.reset();
    EXPECT_EQ(stored->RecBinVal, before);
}

TVKRecipesVK47 vk47;
TVKRecipesVK64 vk64;

INSTANTIATE_TEST_SUITE_P(
    Models, TopicEditors,
    ::testing::Values(
        EditorCase{"VK47DelayTrigger",
                   [](TVKValue *&stored) -> TVKTopicPage * {
                       VKLoadBuiltInVK47(vk47);
                       vk47.FiringType->RecBinVal = 1;
                       vk47.FiringOpt->RecBinVal = 3;
                       stored = vk47.DelayTrig.get();
                       return new TFormVK47SimpleFiringOpt(vk47);
                   },
                   VK47Topics::DelayTrig, "2.5", 25, "0 - 100msec"},
        EditorCase{"VK64Proportional",
                   [](TVKValue *&stored) -> TVKTopicPage * {
                       VKLoadBuiltInVK64(vk64);
                       vk64.PISend = true;
                       stored = vk64.Prop.get();
                       return new TFormVK64SimplePI(vk64);
                   },
                   VK64Topics::Prop, "40", 40, "0 - 255"}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
