// The load square of the VK47 and VK64 TEST pages shows the unit's state only while it is current:
// when the page says that the unit does not answer, the square goes neutral with the lights, as
// it stands before anything was read, and takes its colour again with the first good poll.
#include "LiveRig.h"
#include "QtPrinters.h"

#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
#include "VKLinkView.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct SquareCase {
    const char *model;
    std::function<TVKByteTestForm *()> make;
    // Registers that make the page light the square, and the colour it takes then.
    std::vector<std::pair<int, uint16_t>> regs;
    QColor lit;
};

// The colour the square shows in its middle, as drawn.
QColor squareColour(QLabel *square)
{
    const QImage img = square->grab().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

class VKLoadSquare : public ::testing::TestWithParam<SquareCase>
{
};

TEST_P(VKLoadSquare, GoesNeutralWhileTheUnitDoesNotAnswer)
{
    const SquareCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<TVKByteTestForm> page(c.make());
    page->resize(1280, 800);
    page->show();
    QApplication::processEvents();
    QLabel *square = page->shLoad;
    ASSERT_NE(square, nullptr);
    // Before anything was read: the neutral look.
    const QColor neutral = squareColour(square);
    ASSERT_NE(neutral, c.lit);

    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    auto *link = page->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    for (const auto &[reg, word] : c.regs)
        rig.sim.model.setReg(reg, word);
    ASSERT_TRUE(rig.waitFor([&] { return squareColour(square) == c.lit; })) << squareColour(square).name().toStdString();

    // The unit stops answering: the page says so, and the square no longer shows its state.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }));
    // Polling goes on meanwhile; a refresh that comes with it does not light the square again.
    const size_t mark = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(mark + 2));
    QApplication::processEvents();
    EXPECT_EQ(squareColour(square), neutral) << squareColour(square).name().toStdString();

    // It answers again: the square shows the unit's state again.
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }, 5000));
    ASSERT_TRUE(rig.waitFor([&] { return squareColour(square) == c.lit; })) << squareColour(square).name().toStdString();

    // Off line after having been on line: stale, neutral.
    page->GoOffLine();
    QApplication::processEvents();
    EXPECT_EQ(squareColour(square), neutral) << squareColour(square).name().toStdString();
    page.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, VKLoadSquare,
    ::testing::Values(
        // The VK47 lights it red while the unit calibrates.
        SquareCase{"VK47", [] { return new TFormVK47Test1(); }, {{3, 0x0C}}, QColor(Qt::red)},
        // The VK64 colours it by the power reference while enabled: 200 of 255.
        SquareCase{"VK64", [] { return new TFormVK64Test1(); }, {{4, 0x04}, {5, 200}}, QColor(200, 55, 55)}),
    [](const ::testing::TestParamInfo<SquareCase> &i) { return std::string(i.param.model); });

} // namespace
