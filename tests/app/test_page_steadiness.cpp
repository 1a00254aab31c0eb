// A control of a TEST page stays where the user saw it, whatever the page's state: off line, on
// line, and on line with a unit that has stopped answering. A control that moved under the
// pointer between two states takes the click meant for its neighbour.
#include "LiveRig.h"

#include "ITestPage.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormSV3PHTest1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixPNTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
#include "VKLinkView.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>
#include <ostream>

namespace {

struct SteadyCase {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
    int lang;
    // The unit's words before the page goes on line (register, value), where the case needs them.
    std::vector<std::pair<int, uint16_t>> unit = {};
};

void PrintTo(const SteadyCase &c, std::ostream *os) { *os << c.model << "/" << c.lang; }

template <class P> std::function<QWidget *()> maker()
{
    return [] { return new P(); };
}

using Places = QMap<QString, QRect>;

// The room the main window leaves a page beside the navigator on a 1280 x 800 screen, and the
// room of a main window made a little narrower by its user.
constexpr int PageWidths[] = {1055, 1000};

// Where each named part of the page stands, in the page's coordinates: the controls the user
// clicks or types into, the displays and gauges the user reads, the panels and columns that hold
// them. A display that shifts or widens when a value comes in is a jump the eye follows. A plain
// caption (no box drawn round it) may take more room to its right; where it starts is kept. Parts
// without a name belong to a named one (a spin box's text field) and move with it.
Places controlPlaces(QWidget *page)
{
    Places out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(page))
            continue;
        // The text field of a spin box or list is a part of it.
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
        if (const auto *l = qobject_cast<QLabel *>(w);
            l && l->frameShape() == QFrame::NoFrame && !l->styleSheet().contains(QLatin1String("background")))
            at.setSize(QSize());
        out.insert(w->objectName(), at);
    }
    return out;
}

// The controls of `seen` that stand elsewhere in `base`, as "name: from -> to".
QStringList moved(const Places &base, const Places &seen)
{
    QStringList out;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        const auto at = base.constFind(it.key());
        if (at == base.cend() || at.value() == it.value())
            continue;
        const QRect a = at.value(), b = it.value();
        out << QStringLiteral("%1: %2,%3 %4x%5 -> %6,%7 %8x%9")
                   .arg(it.key())
                   .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                   .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    }
    return out;
}

class PageSteadiness : public ::testing::TestWithParam<SteadyCase>
{
};

TEST_P(PageSteadiness, ControlsKeepTheirPlacesOffLineOnLineAndWithADeadUnit)
{
    const SteadyCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    for (const auto &[reg, value] : c.unit)
        rig.sim.model.setReg(reg, value);
    // The language for this page, and English again for whatever test comes next.
    struct Language {
        explicit Language(int lang) { set(lang); }
        ~Language() { set(2); }
        static void set(int lang)
        {
            if (LNG_MainTable())
                LNG_MainTable()->ChangeLang(lang);
        }
    } language(c.lang);
    std::unique_ptr<QWidget> form(c.make());
    form->resize(PageWidths[0], 700);
    form->show();
    QApplication::processEvents();
    ITestPage *page = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(page, nullptr);
    // The places at each width the page may have, laid out at that width.
    const auto placesAt = [&](int width) {
        form->resize(width, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        return controlPlaces(form.get());
    };
    QMap<int, Places> offLine;
    for (int w : PageWidths)
        offLine[w] = placesAt(w);
    ASSERT_FALSE(offLine[PageWidths[0]].isEmpty());

    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    auto *link = form->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    // On line once the unit has been read through: a few rounds of the polling thread.
    const size_t online = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(online + 30));
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }));
    QApplication::processEvents();
    QMap<int, Places> onLine;
    for (int w : PageWidths) {
        onLine[w] = placesAt(w);
        EXPECT_EQ(moved(offLine[w], onLine[w]).join('\n').toStdString(), "") << "going on line, " << w << " wide";
    }
    const Places &atFirst = onLine[PageWidths[0]];
    placesAt(PageWidths[0]);

    // The VK pages' reference button changes its caption with the source it selects; the
    // buttons to its right stay under the pointer.
    if (QString::fromLatin1(c.model).startsWith(QLatin1String("VK"))) {
        auto *ref = form->findChild<QAbstractButton *>(QStringLiteral("GBInpSel"));
        ASSERT_NE(ref, nullptr);
        const QString before = ref->text();
        ref->click();
        ASSERT_TRUE(rig.waitFor([&] { return ref->text() != before; })) << before.toStdString();
        QApplication::processEvents();
        EXPECT_EQ(moved(atFirst, controlPlaces(form.get())).join('\n').toStdString(), "") << "reference toggled";
        ref->click();
        ASSERT_TRUE(rig.waitFor([&] { return ref->text() == before; }));
        QApplication::processEvents();
    }

    // The unit stops answering: the page says so, and nothing moves for it.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }));
    QApplication::processEvents();
    for (int w : PageWidths)
        EXPECT_EQ(moved(onLine[w], placesAt(w)).join('\n').toStdString(), "") << "the unit stopped answering, " << w << " wide";
    rig.sim.model.silent = false;
    page->GoOffLine();
}

INSTANTIATE_TEST_SUITE_P(
    Families, PageSteadiness,
    ::testing::Values(SteadyCase{"VK47", maker<TFormVK47Test1>(), true, 2},
                      SteadyCase{"VK47", maker<TFormVK47Test1>(), true, 3},
                      SteadyCase{"VK64", maker<TFormVK64Test1>(), true, 2},
                      SteadyCase{"VK64", maker<TFormVK64Test1>(), true, 3},
                      SteadyCase{"SOLVARA3PH", maker<TFormSV3PHTest1>(), false, 2},
                      SteadyCase{"TALIXM", maker<TFormTALIXTest1>(), false, 2},
                      SteadyCase{"TALIXM", maker<TFormTALIXTest1>(), false, 3},
                      // The current limit from the external input (register 14 bit 4 clear): the
                      // serial limit's slider and field go.
                      SteadyCase{"TALIXCL", maker<TFormTALIXTest1>(), false, 2, {{14, 0x0002}}},
                      SteadyCase{"TALIXCL", maker<TFormTALIXTest1>(), false, 3, {{14, 0x0002}}},
                      SteadyCase{"TALIXHP", maker<TFormTALIXHPTest1>(), false, 2},
                      SteadyCase{"TALIXPC", maker<TFormTalixPCTest1>(), false, 2},
                      // The unit in its edit (set-up) mode: the page says so in its banner.
                      SteadyCase{"TALIXPC", maker<TFormTalixPCTest1>(), false, 2, {{503, 3}}},
                      SteadyCase{"TALIXPN", maker<TFormTalixPNTest1>(), false, 2},
                      SteadyCase{"TALIXPN", maker<TFormTalixPNTest1>(), false, 3},
                      SteadyCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false, 2},
                      SteadyCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false, 3},
                      SteadyCase{"TALIXC3PH", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC3PH")); }, false, 2},
                      SteadyCase{"TALIXC3PH", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC3PH")); }, false, 3},
                      SteadyCase{"TALIXS", maker<TFormTalixSTest1>(), false, 2},
                      SteadyCase{"TALEX1x3", maker<TFormTALEX1x3Test1>(), false, 2}),
    [](const ::testing::TestParamInfo<SteadyCase> &i) {
        return std::string(i.param.model) + (i.param.lang == 3 ? "German" : "English") + (i.param.unit.empty() ? "" : "Set");
    });

} // namespace
