// The name binder with a stand-in page: which names bind, what a tick fills and leaves alone, and
// which user actions write what (an edit once, when committed; never from a refresh).
#include "TLNGLang2System.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKNameBinder.h"
#include "VKNameBinderWidgets.h"
#include "VKWheelPolicy.h"
#include "HeldGesture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include "WaitUntil.h"

namespace {

// One call the binder made on its host: the letter names the host method, then the parameter
// number and the word. Equality lets a test compare a whole list of writes against an expected
// vector.
struct Write {
    char kind;   // 'P' PollWrite, 'D' PollWriteAndDelay, 'F' ForceWrite
    int par;
    uint16_t value;
    bool operator==(const Write &o) const { return kind == o.kind && par == o.par && value == o.value; }
};
// Lets gtest print a Write in failure messages, e.g. "P 23=200".
std::ostream &operator<<(std::ostream &o, const Write &w) { return o << w.kind << " " << w.par << "=" << w.value; }

// An in-memory host for the binder. Parameters and unit words live in maps, and every write is
// recorded instead of sent. Counters track level checks and "not online" prompts, and flags switch
// online and fieldbus state, so a test can assert exactly what the binder asked for.
class FakeHost : public IVKBinderHost
{
public:
    // Registers only the parameters the tests bind. Any other number has no parameter, which
    // BinderParam reports as nullptr.
    FakeHost()
    {
        // name, default, raw min, raw max, UMMin, UMMax, unit, decimals
        add(10, 0, 0, 65535, 0, 65535, "V", 0);
        // Parameter 16 is a raw byte 0..255 shown as 0..100 %. The rescaling test relies on this:
        // 50 % is sent as 127.
        add(16, 255, 0, 255, 0, 100, "%", 0);
        // Parameter 23 has one decimal, so raw 125 shows as 12.5 and the raw range 0..255 becomes
        // 0..25.5. Its default 10 shows as 1.0, which is what a refused edit falls back to.
        add(23, 10, 0, 255, 0, 255, "s", 1);
        add(26, 10, 0, 255, 0, 255, "-", 0);
        // Parameter 30 backs the lists. The table gives it items for values 0, 1 and 3 only, so
        // value 2 has no item.
        add(30, 1, 0, 4, 0, 4, "Sw", 0);
        add(32, 0, 0, 4, 0, 4, "Sw", 0);
        // Parameter 34 is read bit by bit by the check boxes. Its default 3 has bits 0 and 1 set.
        add(34, 3, 0, 1023, 0, 1023, "-", 0);
        // Parameter 63's unit ".", like "-" and "Sw", is left out of its caption.
        add(63, 10, 0, 255, 0, 255, ".", 0);
    }
    // Each parameter is named by its number zero-padded to three digits (23 gives "023"), the same
    // form the language table uses as its key. The unit's image word starts equal to the default.
    void add(int n, uint16_t def, uint16_t mn, uint16_t mx, long double umMin, long double umMax, const char *um, uint16_t dec)
    {
        auto p = std::make_unique<TVKValue>();
        p->VKInit(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), def, mn, mx, umMin, umMax, QString::fromLatin1(um),
                  dec, false, true, 1, true);
        image[n] = def;
        params[n] = std::move(p);
    }

    // Unknown numbers give nullptr rather than throwing, so a name with an unregistered number has
    // no parameter behind it.
    TVKValue *BinderParam(int n) const override
    {
        auto it = params.find(n);
        return it == params.end() ? nullptr : it->second.get();
    }
    // The image word is kept apart from the parameter's BinVal. A test that needs the unit's word
    // and the parameter's value to agree must set both, as the read-only test does for parameter
    // 34.
    uint16_t BinderImageWord(int n) const override
    {
        auto it = image.find(n);
        return it == image.end() ? 0 : it->second;
    }
    QString BinderTabName() const override { return QStringLiteral("TAB"); }
    // A prompt is counted only when off line and asked with opt1 1. Either way the call returns
    // the online flag, so an off-line write is refused.
    bool CheckOnline(int opt1) override
    {
        if (!online && opt1 == 1)
            ++notOnlineShown;
        return online;
    }
    // Reports the same online flag, so off line there is also no thread.
    bool ThreadExists() const override { return online; }
    // Each write method records one entry with its own letter. The delay argument is dropped
    // because no test checks it.
    void PollWrite(int par, uint16_t v) override { writes.push_back({'P', par, v}); }
    void PollWriteAndDelay(int par, uint16_t v, uint16_t) override { writes.push_back({'D', par, v}); }
    void ForceWrite(int par, uint16_t v) override { writes.push_back({'F', par, v}); }
    // With fieldbus set, the rescaling test expects a committed value to write nothing.
    bool ChekWriteFromFieldBus() override { return fieldbus; }
    // Each call is counted even when refused, so a test can see that a level was asked once and
    // that the refusal stopped the write.
    bool TestLevel(uint16_t need) override
    {
        ++levelAsked;
        return level >= need;
    }
    // Returns false and leaves text untouched unless a test has set a shown text for n. This lets
    // a test switch a page's own list rule on and off per parameter.
    bool ComboShownText(int n, QString *text) override
    {
        auto it = shownTexts.find(n);
        if (it == shownTexts.end())
            return false;
        *text = it->second;
        return true;
    }

    std::map<int, std::unique_ptr<TVKValue>> params;
    std::map<int, uint16_t> image;
    std::map<int, QString> shownTexts;   // a page's own rule for what a list shows
    std::vector<Write> writes;
    bool online = true, fieldbus = false;
    int level = 0, levelAsked = 0, notOnlineShown = 0;
};

// Builds one language-table record and puts the same text in every language slot, so the result
// does not depend on which language is active. In a "txt" row the padded first part is the short
// name, and the captions the tests check come from the second part.
TLNGRecord row(const char *section, const char *key, const char *tpy, uint16_t value, const QString &text)
{
    TLNGRecord r;
    r.Section = QString::fromLatin1(section);
    r.Key = QString::fromLatin1(key);
    r.Tpy = QString::fromLatin1(tpy);
    r.Value = value;
    for (QString &l : r.Ln)
        l = text;
    return r;
}

// Builds a page of named controls, binds it once, shows it, and gives the focus to an unbound line
// edit. Each test therefore starts with no bound control in an edit.
class Binder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows sit under "TAB", the section BinderTabName returns, keyed by three-digit parameter
        // number. "item" rows give list entries by value, and there is none for value 2.
        table.SetRows({row("TAB", "023", "txt", 0, QStringLiteral("Soft start     Soft start time")),
                       row("TAB", "026", "txt", 0, QStringLiteral("Prop. gain     Proportional gain")),
                       row("TAB", "030", "txt", 0, QStringLiteral("COM1 baud      COM1 baud rate")),
                       row("TAB", "030", "item", 0, QStringLiteral("9600")),
                       row("TAB", "030", "item", 1, QStringLiteral("19200")),
                       row("TAB", "030", "item", 3, QStringLiteral("57600")),
                       row("TAB", "063", "txt", 0, QStringLiteral("CL gain        Current limit gain"))});
        table.ChangeLang(2);
        // Installs the table for the whole process; TearDown removes it again.
        LNG_SetModelTable(&table, 15);
        // Every message box is answered with VKResOk at once, without a user.
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });

        auto *l = new QVBoxLayout(&root);
        // Creates a spin edit with the given object name and, if given, its vkWriter property. A
        // "-" caption label is made its buddy, which binding then replaces with the parameter's
        // caption.
        auto spin = [&](const char *name, bool isFloat, const char *writer) {
            auto *s = new VKBoundSpinEdit(&root, isFloat);
            s->setObjectName(QString::fromLatin1(name));
            if (writer)
                s->setProperty("vkWriter", QString::fromLatin1(writer));
            auto *cap = new QLabel(QStringLiteral("-"), &root);
            cap->setBuddy(s);
            l->addWidget(cap);
            l->addWidget(s);
            return s;
        };
        se23 = spin("SE23", false, nullptr);
        // "rescale" makes this editor show a percentage of the raw byte; "00x" on the next two
        // changes how a typed edit is written on leaving.
        se16 = spin("SE16", false, "rescale");
        se26 = spin("SE26", false, "00x");
        se63 = spin("SE63", false, "00x");
        spin("SE016", false, nullptr);   // leading zero: not a bound name
        // Its name binds it to parameter 30, and its three items come from the table.
        cb30 = new VKBoundCombo(&root);
        cb30->setObjectName(QStringLiteral("CBPar30"));
        l->addWidget(cb30);
        cb32 = new VKBoundCombo(&root);
        cb32->setObjectName(QStringLiteral("CBPar32"));
        // "secure" makes a choice ask for level 1 first. vkTag 30 makes it take parameter 30's
        // list, and its chosen value is also written to parameter 30.
        cb32->setProperty("vkWriter", QStringLiteral("secure"));
        cb32->setProperty("vkTag", 30);   // shows the list of parameter 30
        l->addWidget(cb32);
        atxt10 = new QLineEdit(&root);
        atxt10->setObjectName(QStringLiteral("ATxtPar10"));
        // The buddy label of an ATxtPar line edit receives the parameter's unit on each refresh,
        // "V" here.
        unit10 = new QLabel(&root);
        unit10->setBuddy(atxt10);
        l->addWidget(atxt10);
        l->addWidget(unit10);
        // Shows parameter 30's value as text. When the list has no item for the value, the combo
        // shows this same text.
        val30 = new QLabel(&root);
        val30->setObjectName(QStringLiteral("lblValPar30"));
        l->addWidget(val30);
        chk34 = new QCheckBox(&root);
        chk34->setObjectName(QStringLiteral("ChkBPar34"));
        // vkTag selects the bit a box shows: bit 0 here, bit 7 for the "d" box. The value 0x81
        // therefore checks both.
        chk34->setProperty("vkTag", 0);
        chk34d = new QCheckBox(&root);
        chk34d->setObjectName(QStringLiteral("ChkBPar34d"));
        chk34d->setProperty("vkTag", 7);
        auto *thermal = new QCheckBox(&root);
        // A name with a longer tail binds nothing, so it is absent from the bound entries.
        thermal->setObjectName(QStringLiteral("ChkBPar34xxxxx"));
        auto *noBit = new QCheckBox(&root);
        noBit->setObjectName(QStringLiteral("ChkBPar34a"));   // no vkTag: binds nothing
        for (QWidget *w : std::initializer_list<QWidget *>{chk34, chk34d, thermal, noBit})
            l->addWidget(w);
        other = new QLineEdit(&root);
        l->addWidget(other);

        // Bind runs after every child exists and finds the controls by name below root.
        binder.Bind(&root);
        root.show();
        root.activateWindow();
        // Focus changes only reach the widgets once the window is active, and the tests' edits
        // start and end on focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        other->setFocus();   // no bound control starts with the focus
    }
    void TearDown() override
    {
        // Clears the process-wide table and responder so the next test does not inherit them.
        LNG_SetModelTable(nullptr, 0);
        TVKMsg::setResponder(nullptr);
    }
    // Types text into a spin edit as a user does (the old text selected first).
    void type(VKBoundSpinEdit *s, const QString &text)
    {
        // Focusing first starts the edit, and selecting all makes keyClicks replace the old text
        // rather than append to it.
        s->setFocus();
        s->editor()->selectAll();
        QTest::keyClicks(s->editor(), text);
    }

    // binder is built from host and declared after it, so host outlives it. The bound widgets are
    // children of root.
    TLNGLang2System table{QStringLiteral("TEST")};
    FakeHost host;
    QWidget root;
    VKNameBinder binder{host};
    VKBoundSpinEdit *se23 = nullptr, *se16 = nullptr, *se26 = nullptr, *se63 = nullptr;
    VKBoundCombo *cb30 = nullptr, *cb32 = nullptr;
    QLineEdit *atxt10 = nullptr, *other = nullptr;
    QLabel *unit10 = nullptr, *val30 = nullptr;
    QCheckBox *chk34 = nullptr, *chk34d = nullptr;
};

} // namespace

// A list holds the unit's item as its current item from the first refresh on: opened, it starts on
// what it shows, and choosing that item writes nothing. Before any value, and for a value its list
// has no item for, it has no current item and shows the unit's text.
TEST_F(Binder, AListsCurrentItemIsTheItemItShows)
{
    // Before any refresh the list has no current item and shows nothing.
    EXPECT_EQ(cb30->currentIndex(), -1);
    EXPECT_EQ(cb30->shownText(), "");
    // Value 1 is the item at index 1, "19200", because the items are for values 0, 1 and 3.
    host.params[30]->SetBinVal(1);
    binder.Refresh();
    EXPECT_EQ(cb30->currentText(), "19200");
    EXPECT_EQ(cb30->shownText(), "19200");
    host.params[30]->SetBinVal(3);
    binder.Refresh();
    EXPECT_EQ(cb30->currentText(), "57600");
    EXPECT_EQ(cb30->shownText(), "57600");

    // Opens the popup as a user does; waitUntil polls until it is visible.
    QTest::mouseClick(cb30, Qt::LeftButton);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return cb30->view()->isVisible(); }));
    // The popup starts on the item the combo shows, so Return chooses that same item.
    EXPECT_EQ(cb30->view()->currentIndex().data().toString(), "57600");
    QTest::keyClick(cb30->view(), Qt::Key_Return);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !cb30->view()->isVisible(); }));
    // Choosing the item already shown must not write.
    EXPECT_TRUE(host.writes.empty()) << "the shown item chosen wrote " << host.writes.front();
    EXPECT_EQ(cb30->shownText(), "57600");

    // Takes the focus off the combo before the next refresh.
    other->setFocus();
    host.params[30]->SetBinVal(2);   // no item stands for 2
    binder.Refresh();
    EXPECT_EQ(cb30->currentIndex(), -1);
    // With no item for the value, the combo has no current item and shows the same text as the
    // lblValPar30 label.
    EXPECT_EQ(cb30->shownText(), val30->text());

    // A page's own rule for what the list shows: the item of that text, or none.
    host.shownTexts[30] = QStringLiteral("19200");
    // The page's shown text wins over the value: "19200" selects that item though the value is 2.
    // "No Opt" matches no item, so there is no current item and that text is shown.
    binder.Refresh();
    EXPECT_EQ(cb30->currentText(), "19200");
    host.shownTexts[30] = QStringLiteral("No Opt");
    binder.Refresh();
    EXPECT_EQ(cb30->currentIndex(), -1);
    EXPECT_EQ(cb30->shownText(), "No Opt");
}

// A control whose writer is "none" shows the unit's value and writes nothing: what the user does
// there goes back to the unit's value at once, so it never shows a value the unit does not hold.
TEST_F(Binder, AControlThatWritesNothingGoesBackToTheUnitsValue)
{
    // The writer property is set after the fixture's Bind, so Bind is called again for it to take
    // effect.
    for (QWidget *w : std::initializer_list<QWidget *>{cb30, se26, chk34})
        w->setProperty("vkWriter", QStringLiteral("none"));
    binder.Bind(&root);
    host.params[30]->SetBinVal(1);
    host.params[26]->SetBinVal(10);
    host.params[34]->SetBinVal(0x01);
    // The value and the image word are both 0x01, so bit 0 reads as set whichever of them the box
    // follows.
    host.image[34] = 0x01;
    binder.Refresh();
    ASSERT_EQ(cb30->currentText(), "19200");
    ASSERT_EQ(se26->value(), 10);
    ASSERT_TRUE(chk34->isChecked());

    QTest::mouseClick(cb30, Qt::LeftButton);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return cb30->view()->isVisible(); }));
    // Down then Return chooses "57600". With writer "none" the combo goes back to "19200" at once.
    QTest::keyClick(cb30->view(), Qt::Key_Down);
    QTest::keyClick(cb30->view(), Qt::Key_Return);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !cb30->view()->isVisible(); }));
    EXPECT_EQ(cb30->currentText(), "19200");

    // Neither an Enter after typing nor an arrow moves a "none" editor off the unit's 10.
    type(se26, "30");
    QTest::keyClick(se26, Qt::Key_Return);
    EXPECT_EQ(se26->value(), 10);
    QTest::keyClick(se26, Qt::Key_Up);
    EXPECT_EQ(se26->value(), 10);

    // The focus is given as a click would give it, then the click is made; the box stays checked.
    chk34->setFocus(Qt::MouseFocusReason);
    chk34->click();
    EXPECT_TRUE(chk34->isChecked());
    // One check covers the combo, the editor and the box: none of them wrote.
    EXPECT_TRUE(host.writes.empty()) << "wrote " << host.writes.front();
}

// A refresh that brings a parameter's decimals while the user holds an arrow of its editor lets
// the arrow go on stepping: the new decimals wait until the hold ends, then take their place.
TEST(BinderHeld, NewDecimalsWaitUntilAHeldArrowIsLetGo)
{
    FakeHost host;   // parameter 23 has one decimal
    QWidget root;
    auto *l = new QVBoxLayout(&root);
    // A float editor given a range and two decimals before binding. Parameter 23 will bring one
    // decimal.
    auto *se = new VKBoundSpinEdit(&root, true);
    se->setObjectName(QStringLiteral("SE23"));
    se->setRange(0, 25.5);
    se->setPrecision(2);   // what the editor had before the unit's parameter was known
    l->addWidget(se);
    auto *other = new QLineEdit(&root);
    l->addWidget(other);
    VKWheelPolicy::MarkLive(&root);
    VKNameBinder binder(host);
    binder.Bind(&root);
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Focus by mouse, as the press on the arrow that follows would give it.
    se->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(se->decimals(), 2);

    // SpinArrowAt locates an arrow, and PressAt presses it without releasing; Held reports that
    // press until ReleaseAt.
    const QPoint arrow = SpinArrowAt(se, true);
    PressAt(se, arrow);
    ASSERT_TRUE(VKWheelPolicy::Held(se));
    binder.Refresh();   // the parameter's one decimal arrives now
    EXPECT_EQ(se->decimals(), 2) << "changed under the held arrow";
    // Held on, the arrow repeats by the control's own timer.
    const double first = se->value();
    // The value must keep rising, by at least 0.25, while the press is held; waitUntil gives it up
    // to 10000.
    EXPECT_TRUE(ampora_test::waitUntil([&] { return se->value() >= first + 0.25; }, 10000))
        << "the arrow stopped repeating at " << se->value();
    ReleaseAt(se, arrow);
    ASSERT_FALSE(VKWheelPolicy::Held(se));
    // The user moves on: the edit has ended.
    other->setFocus(Qt::TabFocusReason);
    binder.Refresh();
    EXPECT_EQ(se->decimals(), 1);
}

TEST(BinderNames, OnlyExactNamesBind)
{
    // One name to parse, whether it binds, and the kind, number and suffix expected. The last
    // three are checked only when the name binds.
    struct Case {
        const char *name;
        bool binds;
        VKNameBinder::Kind kind;
        int n;
        const char *suffix;
    } cases[] = {
        {"SE23", true, VKNameBinder::Kind::SE, 23, ""},
        {"SE25b", true, VKNameBinder::Kind::SEb, 25, "b"},
        {"SE25c", false, VKNameBinder::Kind::SE, 0, ""},
        {"CBPar116", true, VKNameBinder::Kind::CBPar, 116, ""},
        {"ATxtPar10", true, VKNameBinder::Kind::ATxt, 10, ""},
        {"ATxtPar11b", true, VKNameBinder::Kind::ATxt, 11, "b"},
        {"ATxtPar11c", false, VKNameBinder::Kind::ATxt, 0, ""},
        {"lblValPar32", true, VKNameBinder::Kind::LblVal, 32, ""},
        {"ChkBPar34", true, VKNameBinder::Kind::ChkB, 34, ""},
        {"ChkBPar34g", true, VKNameBinder::Kind::ChkB, 34, "g"},
        {"ChkBPar34h", false, VKNameBinder::Kind::ChkB, 0, ""},
        {"ChkBPar34xxxxx", false, VKNameBinder::Kind::ChkB, 0, ""},
        {"SE016", false, VKNameBinder::Kind::SE, 0, ""},
        {"SE", false, VKNameBinder::Kind::SE, 0, ""},
        {"SEIndirizzo", false, VKNameBinder::Kind::SE, 0, ""},
        {"CBPar30b", false, VKNameBinder::Kind::SE, 0, ""},
        {"xSE23", false, VKNameBinder::Kind::SE, 0, ""},
    };
    for (const Case &c : cases) {
        // n starts at -1, so a parse that never sets it fails the comparison.
        VKNameBinder::Kind kind{};
        int n = -1;
        QString suffix;
        EXPECT_EQ(VKNameBinder::ParseName(QString::fromLatin1(c.name), &kind, &n, &suffix), c.binds) << c.name;
        if (c.binds) {
            EXPECT_EQ(kind, c.kind) << c.name;
            EXPECT_EQ(n, c.n) << c.name;
            EXPECT_EQ(suffix, QString::fromLatin1(c.suffix)) << c.name;
        }
    }
    // A page whose check boxes stop at c.
    EXPECT_FALSE(VKNameBinder::ParseName(QStringLiteral("ChkBPar34d"), nullptr, nullptr, nullptr, QStringLiteral("abc")));
}

TEST_F(Binder, BindsSortedFillsCaptionsAndLists)
{
    // The order expected is by parameter number, not by name or by creation. Unbound names (SE016,
    // ChkBPar34xxxxx, the tagless ChkBPar34a, and the unnamed line edit) are absent.
    QStringList names;
    for (const auto &e : binder.Entries())
        names << e.name;
    EXPECT_EQ(names, QStringList({"ATxtPar10", "SE16", "SE23", "SE26", "CBPar30", "lblValPar30", "CBPar32", "ChkBPar34",
                                  "ChkBPar34d", "SE63"}));
    // Long name plus the unit, except for "-", "Sw" and ".".
    auto caption = [&](QWidget *w) {
        // A control's caption is the label that has it as buddy.
        for (QLabel *l : root.findChildren<QLabel *>())
            if (l->buddy() == w)
                return l->text();
        return QString();
    };
    // Parameter 23's unit "s" is appended in parentheses with no space; units "-" and "." add
    // nothing.
    EXPECT_EQ(caption(se23), "Soft start time(s)");
    EXPECT_EQ(caption(se26), "Proportional gain");
    EXPECT_EQ(caption(se63), "Current limit gain");
    // Three items for values 0, 1 and 3, so index 2 is "57600".
    EXPECT_EQ(cb30->count(), 3);
    EXPECT_EQ(cb30->itemText(2), "57600");
    EXPECT_EQ(cb32->count(), 3);   // the list of its tag's parameter
}

TEST_F(Binder, TickFillsEveryKindAndSkipsTheEditedControl)
{
    host.params[23]->SetBinVal(125);   // 12.5 s shown rounded on an integer editor
    host.params[10]->SetBinVal(230);
    host.params[30]->SetBinVal(3);
    host.params[34]->SetBinVal(0x81);
    binder.Refresh();
    // Raw 125 with one decimal is 12.5, which the integer editor shows as 12.
    EXPECT_EQ(se23->value(), 12);
    EXPECT_EQ(atxt10->text(), "230");
    EXPECT_EQ(unit10->text(), "V");
    EXPECT_EQ(cb30->shownText(), "57600");
    EXPECT_EQ(val30->text(), "57600");
    EXPECT_TRUE(chk34->isChecked());
    // 0x81 sets bit 0 for chk34 and bit 7 for chk34d.
    EXPECT_TRUE(chk34d->isChecked());

    // A value being typed stays.
    type(se23, "7");
    host.params[23]->SetBinVal(50);
    host.params[30]->SetBinVal(0);
    binder.Refresh();
    EXPECT_EQ(se23->editor()->text(), "7");
    EXPECT_EQ(cb30->shownText(), "9600");
    // The combo's shown text follows the unit even while the combo has the focus.
    host.online = false;   // leaving SE23 now writes nothing
    cb30->setFocus();
    host.params[30]->SetBinVal(3);
    binder.Refresh();
    EXPECT_EQ(cb30->shownText(), "57600");
    EXPECT_EQ(se23->value(), 5);
    // The focused box keeps its checked state though the value is now 0, while the unfocused bit 7
    // box clears.
    chk34->setFocus();
    host.params[34]->SetBinVal(0);
    binder.Refresh();
    EXPECT_TRUE(chk34->isChecked());    // focused: left as it is
    EXPECT_FALSE(chk34d->isChecked());
    EXPECT_TRUE(host.writes.empty()) << "a refresh wrote " << host.writes.front();
}

TEST_F(Binder, AnEditIsWrittenOnceWhenCommitted)
{
    binder.Refresh();
    // Parameter 23 has one decimal, so the typed 20 is committed on Enter as raw 200 by a
    // PollWrite.
    type(se23, "20");
    EXPECT_TRUE(host.writes.empty()) << "keystrokes must not write";
    QTest::keyClick(se23, Qt::Key_Return);
    ASSERT_EQ(host.writes, std::vector<Write>({{'P', 23, 200}}));
    other->setFocus();   // leaving after Enter writes nothing more
    EXPECT_EQ(host.writes.size(), 1u);

    // Typed and left without Enter: one delayed write, only when it differs from the unit's word.
    host.image[23] = 200;
    type(se23, "20");
    other->setFocus();
    EXPECT_EQ(host.writes.size(), 1u);
    type(se23, "21");
    other->setFocus();
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[1], (Write{'D', 23, 210}));
    // Passing through without typing writes nothing.
    se23->setFocus();
    other->setFocus();
    EXPECT_EQ(host.writes.size(), 2u);

    // An arrow writes at once.
    se26->setFocus();
    // Parameter 26 starts at its default 10 with no decimals, so Up writes 11 at once.
    QTest::keyClick(se26, Qt::Key_Up);
    ASSERT_EQ(host.writes.size(), 3u);
    EXPECT_EQ(host.writes[2], (Write{'P', 26, 11}));
    // A "00x" editor writes on leaving after typing, the current-limit settings' as well: typed
    // text is committed by moving on to another control, whatever the editor.
    type(se26, "30");
    other->setFocus();
    // A "00x" editor writes on leaving with a PollWrite, where the plain SE23 editor used the
    // delayed write.
    EXPECT_EQ(host.writes.back(), (Write{'P', 26, 30}));
    type(se63, "31");
    other->setFocus();
    EXPECT_EQ(host.writes.back(), (Write{'P', 63, 31}));
}

TEST_F(Binder, OutOfRangeIsRefusedWithItsRangeAndOffLineWritesNothing)
{
    QList<VKMsgShown> shown;
    // Records every message shown, so the test can read its text and colour.
    TVKMsg::setResponder([&shown](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    binder.Refresh();
    // 26 is above parameter 23's maximum of 25.5. Enter and the following focus change together
    // must give one message and no write.
    type(se23, "26");   // 0..25.5 s
    QTest::keyClick(se23, Qt::Key_Return);
    other->setFocus();
    EXPECT_TRUE(host.writes.empty());
    // The user is told the range and the editor shows the unit's value again at once.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(LNG_GetString("MSG", "TST_ValueRange"))) << shown[0].text.toStdString();
    // The range is written with the parameter's one decimal, "0.0 .. 25.5".
    EXPECT_TRUE(shown[0].text.contains("0.0 .. 25.5")) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    // The editor shows the unit's value again (raw 10, i.e. 1.0, on an integer editor), and no
    // edit is left pending.
    EXPECT_EQ(se23->value(), 1);
    EXPECT_FALSE(se23->editPending());

    // Off line, Enter writes nothing and the not-online prompt is counted once.
    host.online = false;
    type(se23, "5");
    QTest::keyClick(se23, Qt::Key_Return);
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(host.notOnlineShown, 1);
}

TEST_F(Binder, RescalingEditorSendsAPercentageAsAByte)
{
    // 50 % of the 0..255 byte is 127.5, sent as 127.
    type(se16, "50");
    QTest::keyClick(se16, Qt::Key_Return);
    ASSERT_EQ(host.writes, std::vector<Write>({{'P', 16, 127}}));
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&shown](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    // 500 % would be a word above 255, so it is refused. The message gives the percentage range "0
    // .. 100", not the raw one.
    type(se16, "500");
    QTest::keyClick(se16, Qt::Key_Return);
    EXPECT_EQ(host.writes.size(), 1u) << "a percentage above 100 would give a word above 255";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("0 .. 100")) << shown[0].text.toStdString();
    EXPECT_LE(se16->value(), 100);   // the parameter's value is shown again
    EXPECT_NE(se16->editor()->text(), "500");
    // With fieldbus writes on, a valid commit also writes nothing; the write count stays 1.
    host.fieldbus = true;
    type(se16, "40");
    QTest::keyClick(se16, Qt::Key_Return);
    EXPECT_EQ(host.writes.size(), 1u);
}

TEST_F(Binder, CombosAndCheckBoxes)
{
    // A plain combo posts the value of the chosen entry; the parameter keeps the unit's value
    // until the unit has taken it (its read-back).
    binder.ComboActivated(*binder.Find(QStringLiteral("CBPar30")), 2);
    ASSERT_EQ(host.writes, std::vector<Write>({{'P', 30, 3}}));
    EXPECT_EQ(host.params[30]->BinVal(), 1);
    // The entry the unit holds already writes nothing.
    binder.ComboActivated(*binder.Find(QStringLiteral("CBPar30")), 1);
    EXPECT_EQ(host.writes.size(), 1u);

    // A secured combo asks for level 1 first; refused, nothing happens.
    binder.ComboActivated(*binder.Find(QStringLiteral("CBPar32")), 0);
    EXPECT_EQ(host.levelAsked, 1);
    EXPECT_EQ(host.writes.size(), 1u);
    host.level = 1;
    binder.ComboActivated(*binder.Find(QStringLiteral("CBPar32")), 0);
    EXPECT_EQ(host.writes.back(), (Write{'F', 30, 0}));

    // Off line: the message and no change.
    host.online = false;
    // Off line, the parameter keeps the value set just before, and the prompt is counted once.
    host.params[30]->SetBinVal(0);
    binder.ComboActivated(*binder.Find(QStringLiteral("CBPar30")), 2);
    EXPECT_EQ(host.params[30]->BinVal(), 0);
    EXPECT_EQ(host.notOnlineShown, 1);
    host.online = true;

    // A box click writes the unit's word with that one bit changed.
    host.image[34] = 0x0003;
    // With the unit's word 0x0003, clicking the bit 7 box forces 0x0003 with bit 7 set, which is
    // 0x0083.
    binder.Refresh();
    chk34d->click();
    EXPECT_EQ(host.writes.back(), (Write{'F', 34, 0x0083}));
    host.online = false;
    const size_t n = host.writes.size();
    // Off line the click writes nothing, and the box goes back to showing bit 0 of 0x0003, which
    // is set.
    chk34->click();
    EXPECT_EQ(host.writes.size(), n);
    EXPECT_TRUE(chk34->isChecked()) << "the box shows the unit's bit again";
}

// ---- the TALIX HP scheme ----

TEST(BinderNames, TalixHPFormsAndLetterCase)
{
    using K = VKNameBinder::Kind;
    // Same layout as the exact-name cases, parsed with the HP config. Here letter case is ignored
    // and the suffix comes back lower-cased.
    struct Case {
        const char *name;
        bool binds;
        K kind;
        int n;
        const char *suffix;
    } cases[] = {
        {"SE46", true, K::SE, 46, ""},
        {"Se55", true, K::SE, 55, ""},
        {"se82", true, K::SE, 82, ""},
        {"SE46b", true, K::SEb, 46, "b"},
        {"CBPar78", true, K::CBPar, 78, ""},
        {"CBPar78b", true, K::CBPar, 78, "b"},
        {"cbpar149", true, K::CBPar, 149, ""},
        {"ATxtPar100", true, K::ATxt, 100, ""},
        {"ATxtParVal97", true, K::ATxtVal, 97, ""},
        {"lbltxtPar42", true, K::LblTxt, 42, ""},
        {"lblValPar85", true, K::LblVal, 85, ""},
        {"ChkBPar131_Bit0", true, K::ChkB, 131, "_bit0"},
        {"chkbpar2_bit0", true, K::ChkB, 2, "_bit0"},
        {"ChkBPar2", false, K::SE, 0, ""},          // a bit box needs its bit
        {"ChkBPar2_Bit1", false, K::SE, 0, ""},
        {"ChkBPar2a", false, K::SE, 0, ""},
        {"ATxtPar15b", false, K::SE, 0, ""},
        {"SEIndirizzo", false, K::SE, 0, ""},
        {"SE046", false, K::SE, 0, ""},
    };
    // The HP config is passed as ParseName's last argument; without it, the default scheme
    // applies.
    const VKNameBinder::Config hp = VKNameBinder::Config::TalixHP(157);
    for (const Case &c : cases) {
        VKNameBinder::Kind kind{};
        int n = -1;
        QString suffix;
        EXPECT_EQ(VKNameBinder::ParseName(QString::fromLatin1(c.name), &kind, &n, &suffix, hp), c.binds) << c.name;
        if (c.binds) {
            EXPECT_EQ(kind, c.kind) << c.name;
            EXPECT_EQ(n, c.n) << c.name;
            EXPECT_EQ(suffix, QString::fromLatin1(c.suffix)) << c.name;
        }
    }
    // The C scheme keeps its exact, case-sensitive names.
    EXPECT_FALSE(VKNameBinder::ParseName(QStringLiteral("Se55"), nullptr, nullptr, nullptr));
    EXPECT_FALSE(VKNameBinder::ParseName(QStringLiteral("ATxtParVal97"), nullptr, nullptr, nullptr));
}

namespace {

class BinderHP : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only parameters 10, 23 and 30 have table rows here.
        table.SetRows({row("TAB", "023", "txt", 0, QStringLiteral("Soft start     Soft start time")),
                       row("TAB", "010", "txt", 0, QStringLiteral("Voltage        Line voltage")),
                       row("TAB", "030", "txt", 0, QStringLiteral("COM1 baud      COM1 baud rate")),
                       row("TAB", "030", "item", 0, QStringLiteral("9600")),
                       row("TAB", "030", "item", 1, QStringLiteral("19200")),
                       row("TAB", "030", "item", 3, QStringLiteral("57600"))});
        table.ChangeLang(2);
        LNG_SetModelTable(&table, 15);
        // Counts every message box in messages, which the step table compares per step.
        TVKMsg::setResponder([this](const VKMsgShown &) {
            ++messages;
            return VKResOk;
        });
        auto *l = new QVBoxLayout(&root);
        // Names the control, adds a "design" caption label as its buddy, and returns that label so
        // tests can read the caption binding wrote.
        auto withLabel = [&](QWidget *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            auto *cap = new QLabel(QStringLiteral("design"), &root);
            cap->setBuddy(w);
            l->addWidget(cap);
            l->addWidget(w);
            return cap;
        };
        se23 = new VKBoundSpinEdit(&root, true);
        cap23 = withLabel(se23, "SE23");
        se10 = new VKBoundSpinEdit(&root, true);
        withLabel(se10, "se10");   // another letter case
        se23b = new VKBoundSpinEdit(&root, true);
        withLabel(se23b, "SE23b");
        cb30 = new VKBoundCombo(&root);
        cap30 = withLabel(cb30, "CBPar30");
        cb30b = new VKBoundCombo(&root);
        withLabel(cb30b, "CBPar30b");
        atxt10 = new QLineEdit(&root);
        cap10 = withLabel(atxt10, "ATxtPar10");
        val10 = new QLineEdit(&root);
        unit10 = withLabel(val10, "ATxtParVal10");
        // The unit label starts empty, so any text it shows later comes from binding or refresh.
        unit10->clear();
        txt30 = new QLabel(&root);
        txt30->setObjectName(QStringLiteral("lbltxtPar30"));
        l->addWidget(txt30);
        lv23 = new QLabel(&root);
        lv23->setObjectName(QStringLiteral("lblValPar23"));
        l->addWidget(lv23);
        chk34 = new QCheckBox(&root);
        chk34->setObjectName(QStringLiteral("ChkBPar34_Bit0"));
        l->addWidget(chk34);
        other = new QLineEdit(&root);
        l->addWidget(other);
        binder.Bind(&root);
        root.show();
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        other->setFocus();
    }
    void TearDown() override
    {
        LNG_SetModelTable(nullptr, 0);
        TVKMsg::setResponder(nullptr);
    }

    TLNGLang2System table{QStringLiteral("TEST")};
    FakeHost host;
    QWidget root;
    // The binder uses the HP config, so names bind whatever their letter case.
    VKNameBinder binder{host, VKNameBinder::Config::TalixHP(157)};
    VKBoundSpinEdit *se23 = nullptr, *se10 = nullptr, *se23b = nullptr;
    VKBoundCombo *cb30 = nullptr, *cb30b = nullptr;
    QLineEdit *atxt10 = nullptr, *val10 = nullptr, *other = nullptr;
    QLabel *cap23 = nullptr, *cap30 = nullptr, *cap10 = nullptr, *unit10 = nullptr, *txt30 = nullptr, *lv23 = nullptr;
    QCheckBox *chk34 = nullptr;
    int messages = 0;
};

} // namespace

TEST_F(BinderHP, CreationSetsLimitsStepCaptionsWithoutUnitAndLists)
{
    // Every named control on this page binds, ten in all.
    EXPECT_EQ(binder.Entries().size(), 10u);
    EXPECT_NE(binder.Find(QStringLiteral("SE10")), nullptr) << "names are found whatever their case";
    // Parameter 23: 0..255 with one decimal; parameter 10: 0..65535, no decimals.
    struct Limits {
        VKBoundSpinEdit *sp;
        double min, max, step;
        int decimals;
    } cases[] = {{se23, 0, 25.5, 0.1, 1}, {se10, 0, 65535, 1, 0}};
    for (const Limits &c : cases) {
        EXPECT_DOUBLE_EQ(c.sp->minimum(), c.min) << c.sp->objectName().toStdString();
        EXPECT_DOUBLE_EQ(c.sp->maximum(), c.max) << c.sp->objectName().toStdString();
        EXPECT_DOUBLE_EQ(c.sp->singleStep(), c.step) << c.sp->objectName().toStdString();
        EXPECT_EQ(c.sp->decimals(), c.decimals) << c.sp->objectName().toStdString();
    }
    // The b editor keeps a maximum above 1000 because binding sets it no limits.
    EXPECT_GT(se23b->maximum(), 1000) << "the b editor gets no limits";
    // Binding alone, with no refresh, fills the default raw 10 as 1.0.
    EXPECT_DOUBLE_EQ(se23->value(), 1.0) << "the value is filled at creation";
    // HP captions are the long name without the unit, unlike the default scheme's "(s)".
    EXPECT_EQ(cap23->text(), "Soft start time");
    EXPECT_EQ(cap30->text(), "COM1 baud rate");
    EXPECT_EQ(cap10->text(), "Line voltage");
    EXPECT_EQ(cb30->count(), 3);
    EXPECT_EQ(cb30b->count(), 3);
}

TEST_F(BinderHP, TickTextsWithUnitsAndTheEditGuard)
{
    host.params[10]->SetBinVal(230);
    host.params[23]->SetBinVal(125);
    host.params[30]->SetBinVal(3);
    host.params[34]->SetBinVal(0x0003);
    binder.Refresh();
    // An ATxtPar field shows value and unit together; the ATxtParVal field shows only the number,
    // and its buddy label gets the unit.
    EXPECT_EQ(atxt10->text(), "230 V");
    EXPECT_EQ(cap10->text(), "Line voltage") << "the caption keeps its text";
    EXPECT_EQ(val10->text(), "230");
    EXPECT_EQ(unit10->text(), "V");
    EXPECT_EQ(txt30->text(), "57600");
    // A value label shows the number with its decimal and unit, "12.5 s".
    EXPECT_EQ(lv23->text(), "12.5 s");
    EXPECT_EQ(cb30b->shownText(), "57600");
    EXPECT_TRUE(chk34->isChecked());
    EXPECT_DOUBLE_EQ(se23->value(), 12.5);

    // Entered (as the user enters it, by Tab): not refreshed, typing or not; left: refreshed again.
    se23->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(VKNameBinder::EditFlag(se23));
    host.params[23]->SetBinVal(40);
    binder.Refresh();
    EXPECT_DOUBLE_EQ(se23->value(), 12.5);
    other->setFocus();
    EXPECT_FALSE(VKNameBinder::EditFlag(se23));
    binder.Refresh();
    EXPECT_DOUBLE_EQ(se23->value(), 4.0);
    EXPECT_TRUE(host.writes.empty()) << "a refresh or a pass through wrote " << host.writes.front();
}

TEST_F(BinderHP, SpinWritersComboAndBitWritesAndOffLine)
{
    // One user action, run with the given online state, with the writes and messages it must add.
    struct Step {
        const char *what;
        bool online;
        std::function<void()> act;
        std::vector<Write> writes;   // new writes
        int messages;                // new messages
    };
    // Keys go to the spin edit, which hands them to its text field, as with a user's keyboard.
    auto typeAndLeave = [this](VKBoundSpinEdit *sp, const char *text) {
        sp->setFocus();
        sp->editor()->selectAll();
        QTest::keyClicks(sp, QString::fromLatin1(text));
        other->setFocus();
    };
    auto typeAndEnter = [this](VKBoundSpinEdit *sp, const char *text) {
        sp->setFocus();
        sp->editor()->selectAll();
        QTest::keyClicks(sp, QString::fromLatin1(text));
        QTest::keyClick(sp, Qt::Key_Return);
        other->setFocus();
    };
    // The steps share one page and run in order, so each starts where the last left off. "arrow"
    // gives 401 because the editor still holds the 400 committed by "enter".
    const Step steps[] = {
        {"pass through", true, [&] { se23->setFocus(); other->setFocus(); }, {}, 0},
        {"exit after an edit", true, [&] { typeAndLeave(se23, "2.5"); }, {{'P', 23, 25}}, 0},
        {"enter", true, [&] { typeAndEnter(se10, "400"); }, {{'P', 10, 400}}, 0},
        {"arrow", true, [&] { se10->setFocus(); QTest::keyClick(se10, Qt::Key_Up); other->setFocus(); },
         {{'P', 10, 401}}, 0},
        {"out of range: silent, nothing", true, [&] { typeAndLeave(se23b, "99"); }, {}, 0},
        {"combo: forced, no level", true, [&] { binder.ComboActivated(*binder.Find(QStringLiteral("CBPar30")), 2); },
         {{'F', 30, 3}}, 0},
        {"second combo", true, [&] { binder.ComboActivated(*binder.Find(QStringLiteral("cbpar30b")), 0); },
         {{'F', 30, 0}}, 0},
        {"the choice the unit holds: nothing", true,
         [&] { binder.ComboActivated(*binder.Find(QStringLiteral("cbpar30b")), 1); }, {}, 0},
        {"bit 0 box", true, [&] { host.image[34] = 0x0003; chk34->setChecked(true); chk34->click(); },
         {{'F', 34, 0x0002}}, 0},
        {"off line: the key tells, leaving writes nothing and says nothing", false, [&] { typeAndLeave(se23, "3"); }, {}, 1},
        {"off line: combo silent", false, [&] { binder.ComboActivated(*binder.Find(QStringLiteral("CBPar30")), 0); }, {}, 0},
        {"off line: box silent", false, [&] { chk34->click(); }, {}, 0},
        {"off line: each key tells", false, [&] {
             se10->setFocus();
             QTest::keyClicks(se10, QStringLiteral("12"));
             other->setFocus();
         }, {}, 2},
    };
    for (const Step &s : steps) {
        host.online = s.online;
        const size_t w0 = host.writes.size();
        // Messages are counted both as responder boxes and as not-online prompts, since a step may
        // produce either.
        const int m0 = messages + host.notOnlineShown;   // boxes and "BeOnLine"
        s.act();
        // Only the writes this step added.
        const std::vector<Write> added(host.writes.begin() + static_cast<long>(w0), host.writes.end());
        EXPECT_EQ(added, s.writes) << s.what;
        EXPECT_EQ(messages + host.notOnlineShown - m0, s.messages) << s.what;
    }
    // No step, the combos included, asked the host for a level.
    EXPECT_EQ(host.levelAsked, 0);
}
