// One guard for the set point on the C-family pages, on line against the simulated unit: while the
// unit takes its set points from the fieldbus and writing from the serial line is not enabled
// (register 5 bit 1 set, register 2 bit 0 clear), every control that writes a set point refuses
// with the page's one message and writes nothing. The writers are found from the page itself:
// every control in sight is used as a user uses it while the page may write, and each that wrote
// a set-point register is used again with the fieldbus in charge.
#include "QtPrinters.h"
#include "TestPageRig.h"

#include "TFormTALEX1x3Test1.h"
#include "TVKAddressSpin.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Regs = std::vector<std::pair<int, uint16_t>>;

const char *const kFieldbusOwns = "Set points come from the fieldbus: writing from the serial line is not enabled";

// The unit and the page on it; the page goes first.
struct Shown {
    std::unique_ptr<LiveRig> rig;
    std::unique_ptr<QWidget> form;
};

struct GuardCase {
    const char *name;
    std::function<Shown()> make;
    std::vector<int> setPoints;   // the page's set-point registers
    Regs page;                    // the unit's state with writing from the serial line enabled
};

void PrintTo(const GuardCase &c, std::ostream *os) { *os << c.name; }

// The controls a user can use in sight: buttons (click), sliders and spin boxes (a step with the
// Up key, the focus on it). The on-line button, the unit's address (another address is another
// unit) and the snapshot (a file dialog) are left alone: none of them writes to the unit.
std::vector<QWidget *> usable(TVKTestPageForm &page)
{
    std::vector<QWidget *> out;
    for (QWidget *w : page.findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || w == page.GBOnLine || w == page.SnapshotButton()
            || qobject_cast<TVKAddressSpin *>(w))
            continue;
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;   // a spin box's own parts
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            out.push_back(w);
    }
    return out;
}

QString nameOf(QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void use(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        const QPoint at = qobject_cast<QCheckBox *>(b) ? QPoint(std::min(8, b->width() / 2), b->height() / 2)
                                                        : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
        return;
    }
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w, Qt::Key_Up);
}

// Set-point writes in the trace since mark.
std::vector<std::pair<int, uint16_t>> setPointWrites(LiveRig &rig, size_t mark, const std::vector<int> &regs)
{
    std::vector<std::pair<int, uint16_t>> out;
    const std::vector<SimRequest> t = rig.trace();
    for (size_t i = mark; i < t.size(); ++i) {
        const SimRequest &r = t[i];
        if (r.function != 6 && r.function != 16)
            continue;
        for (size_t k = 0; k < r.values.size(); ++k)
            if (std::find(regs.begin(), regs.end(), r.address + int(k)) != regs.end())
                out.emplace_back(r.address + int(k), r.values[k]);
    }
    return out;
}

bool anyWrite(LiveRig &rig, size_t mark)
{
    const std::vector<SimRequest> t = rig.trace();
    for (size_t i = mark; i < t.size(); ++i)
        if (t[i].function == 5 || t[i].function == 6 || t[i].function == 15 || t[i].function == 16)
            return true;
    return false;
}

class SetPointGuard : public ::testing::TestWithParam<GuardCase>
{
};

} // namespace

TEST_P(SetPointGuard, EveryWriterOfTheSetPointIsRefusedWhileTheFieldbusOwnsIt)
{
    const GuardCase &c = GetParam();
    Shown shown = c.make();
    LiveRig *rig = shown.rig.get();
    ASSERT_TRUE(rig->ptyOk && rig->unitOk) << rig->sim.error();
    auto *page = dynamic_cast<TVKTestPageForm *>(shown.form.get());
    ASSERT_NE(page, nullptr);
    page->GBOnLine->click();
    ASSERT_TRUE(page->OnLine) << rig->messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig->waitPolled(rig->traceMark(), 4));
    // The folded panels unfolded, as the user does to reach what they hold.
    for (QGroupBox *g : page->findChildren<QGroupBox *>())
        if (g->isCheckable() && !g->isChecked() && g->isVisible())
            g->setChecked(true);

    int ticks = 0;
    QObject::connect(&page->Session(), &TVKTestSession::tick, page, [&ticks] { ++ticks; });
    TVKStrumMBus *strum = rig->strum();
    const auto setState = [&](const Regs &regs) {
        for (const auto &[reg, value] : regs)
            rig->sim.model.setReg(reg, value);
        ASSERT_TRUE(rig->waitFor([&] {
            for (const auto &[reg, value] : regs)
                if (strum->ParVal[reg].load() != value)
                    return false;
            return true;
        }, 5000));
        const int from = ticks;
        ASSERT_TRUE(rig->waitFor([&] { return ticks >= from + 2; }));
        QApplication::processEvents();
    };
    Regs fieldbus = c.page;
    for (auto &[reg, value] : fieldbus)
        if (reg == 2)
            value = 0;

    // Writing allowed: which controls write a set point.
    setState(c.page);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::vector<QString> writers;
    std::set<QString> tried;
    for (bool more = true; more;) {
        more = false;
        for (QWidget *w : usable(*page)) {
            const QString name = nameOf(w);
            if (tried.count(name))
                continue;
            tried.insert(name);
            SCOPED_TRACE(name.toStdString());
            more = true;   // a click may have shown more controls
            const size_t mark = rig->traceMark();
            rig->messages.clear();
            use(w);
            ASSERT_TRUE(rig->waitPolled(rig->traceMark()));
            if (!setPointWrites(*rig, mark, c.setPoints).empty())
                writers.push_back(name);
            // Whatever the control changed in the unit is put back before the next.
            if (anyWrite(*rig, mark)) {
                setState(c.page);
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
            }
            for (auto *popup : page->findChildren<QDialog *>())
                popup->hide();
            break;
        }
    }
    ASSERT_FALSE(writers.empty()) << "no control wrote a set point";

    // The fieldbus owns the set points: each of them refuses with the one message.
    setState(fieldbus);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (const QString &name : writers) {
        SCOPED_TRACE(name.toStdString());
        QWidget *w = page->findChild<QWidget *>(name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && w->isEnabled());
        rig->messages.clear();
        const size_t mark = rig->traceMark();
        use(w);
        ASSERT_TRUE(rig->waitPolled(rig->traceMark()));
        EXPECT_EQ(setPointWrites(*rig, mark, c.setPoints), (std::vector<std::pair<int, uint16_t>>{}));
        EXPECT_EQ(rig->messageTexts(), QStringList{QString::fromLatin1(kFieldbusOwns)});
    }
    page->GoOffLine();
}

namespace {

template <class Page> GuardCase guardCase(const char *name, const char *model, std::vector<int> setPoints, Regs page)
{
    return {name,
            [model] {
                TalixCUnit::Options o;
                o.fieldbus = 0x0002;   // a Profibus module
                auto rig = std::make_unique<FamilyUnitRig<TalixCUnit>>(model, "", o);
                rig->sim.model.setReg(119, 1);
                Shown s{std::move(rig), std::make_unique<Page>()};
                s.form->resize(1200, 900);
                s.form->show();
                s.form->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(s.form.get()));
                return s;
            },
            std::move(setPoints), std::move(page)};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Pages, SetPointGuard,
    ::testing::Values(guardCase<TFormTALIXZelTest1>("TALIXC", "TALIXC", {15}, {{14, 0x0012}, {2, 1}, {15, 300}}),
                      guardCase<TFormTALEX1x3Test1>("TALEX1x3", "TALEX1x3", {15, 68, 69},
                                                    {{14, 0x0007}, {2, 1}, {15, 300}, {68, 300}, {69, 300}})),
    [](const ::testing::TestParamInfo<GuardCase> &i) { return std::string(i.param.name); });
