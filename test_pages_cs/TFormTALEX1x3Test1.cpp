/*
 * A test page built on the shared zel test page with the one-by-three variant, plus three channel
 * panels built in code. Each panel's slider, percent buttons and enable button carry the channel's
 * register or bit as their Tag and pass user actions to Logic(). On refresh, applyVariantView
 * pushes the unit's state back into these widgets. The widgets and writer properties are created
 * before the binder runs. The page holds the global pointer for as long as it lives.
 */
#include "TFormTALEX1x3Test1.h"

#include "VKFuncLang.h"
#include "VKLiveStepGuard.h"
#include "VKWheelPolicy.h"
#include "VKNameBinderWidgets.h"
#include "VKSignalLed.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

// Set by the first page constructed and cleared only by that page's destructor, so a later page
// never takes it over.
TFormTALEX1x3Test1 *FormTALEX1x3Test1 = nullptr;

namespace {

// Object names per channel (row) and per percent (column), in the order of kPercents.
const char *const kPercentNames[3][3] = {{"GBPW0", "GBPW50", "GBPW100"},
                                         {"AdvToolButton1", "AdvToolButton2", "AdvToolButton3"},
                                         {"AdvToolButton4", "AdvToolButton5", "AdvToolButton7"}};
const char *const kPanelNames[3] = {"AdvPanel2", "AdvPanel6", "AdvPanel7"};
constexpr int kPercents[3] = {0, 50, 100};

QString commandBitsCaption()
{
    return LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("CommandBits1x3"),
                    QStringLiteral("Register 14, bits 15 to 0 (Enable Ch 1, 2, 3 = bits 2, 1, 0)"));
}

} // namespace

TFormTALEX1x3Test1::TFormTALEX1x3Test1(QWidget *parent, IVKTestPoller *poller)
    : TFormTALIXZelTest1(parent, poller, TVKTalixZelVariant::ForOneByThree())
{
    setObjectName(QStringLiteral("FormTALEX1x3Test1"));
    // Runs before the writer properties and Binder().Bind, so the bind sees every widget created
    // here.
    buildChannels();
    // The combos show the unit's value and write nothing on this page.
    for (const char *n : {"CBPar32", "CBPar33", "CBPar44", "CBPar68", "CBPar69"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(n)))
            w->setProperty("vkWriter", QStringLiteral("none"));
    Binder().Bind(this);
    if (!FormTALEX1x3Test1)
        FormTALEX1x3Test1 = this;
    VKLanguage();
}

TFormTALEX1x3Test1::~TFormTALEX1x3Test1()
{
    if (FormTALEX1x3Test1 == this)
        FormTALEX1x3Test1 = nullptr;
}

void TFormTALEX1x3Test1::buildChannels()
{
    // Rows go below whatever the reference panel's grid already holds.
    auto *rl = static_cast<QGridLayout *>(SPReference->layout());
    int row = rl->rowCount();
    Label19 = new QLabel(QStringLiteral("1x3"));
    Label19->setObjectName(QStringLiteral("Label19"));
    // The bits alone read as a part number: a caption says whose bits they are.
    lblCommandBits = new QLabel(commandBitsCaption());
    lblCommandBits->setObjectName(QStringLiteral("lblCommandBits"));
    lblCommandBits->setWordWrap(true);
    Label20 = new QLabel;
    Label20->setObjectName(QStringLiteral("Label20"));
    // Label20 receives the command-bits text in applyVariantView, and the caption is made its
    // buddy.
    lblCommandBits->setBuddy(Label20);
    rl->addWidget(Label19, row, 0);
    rl->addWidget(lblCommandBits, row++, 1, 1, 3);
    rl->addWidget(Label20, row++, 1, 1, 3);
    for (int k = 0; k < 3; ++k) {
        const VKTalixZelVariant::Channel &ch = VKTalixZelVariant::Channels[k];
        auto *panel = new QGroupBox(QStringLiteral("Ch %1").arg(k + 1));
        panel->setObjectName(QString::fromLatin1(kPanelNames[k]));
        auto *pl = new QGridLayout(panel);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("SBPw%1").arg(k + 1));
        slider->setRange(0, 1023);
        slider->setFocusPolicy(Qt::StrongFocus);
        slider->setProperty("Tag", ch.setPointReg);
        pl->addWidget(slider, 0, 0, 1, 3);
        SBPwCh[k] = slider;
        for (int i = 0; i < 3; ++i) {
            auto *b = new QPushButton(QStringLiteral("%1%").arg(kPercents[i]));
            b->setObjectName(QString::fromLatin1(kPercentNames[k][i]));
            b->setProperty("Tag", ch.setPointReg);
            pl->addWidget(b, 1, i);
            GBPWCh[k][i] = b;
            // Each lambda captures its own register and percent by value, so no loop variable is
            // referenced after the loop.
            connect(b, &QPushButton::clicked, this,
                    [this, reg = ch.setPointReg, pct = kPercents[i]] { Logic().ChannelPercentClick(reg, pct); });
        }
        auto *enable = new QToolButton;
        enable->setObjectName(QStringLiteral("TBEnable%1").arg(k + 1));
        enable->setCheckable(true);
        enable->setFocusPolicy(Qt::StrongFocus);
        enable->setProperty("Tag", ch.enableBit);
        auto *led = new VKSignalLed;
        led->setObjectName(QStringLiteral("LedRUN%1").arg(k + 1));
        pl->addWidget(enable, 2, 0, 1, 2);
        pl->addWidget(led, 2, 2);
        TBEnableCh[k] = enable;
        LedRUNCh[k] = led;
        rl->addWidget(panel, row++, 0, 1, 4);
        // The refresh moves the track bars with their signals blocked; a change with the focus
        // on the bar is the user's.
        VKLiveStepGuard *guard = GuardLiveStep(slider);
        connect(slider, &QSlider::valueChanged, this, [this, guard, reg = ch.setPointReg](int pos) {
            // Only changes the guard allows reach the logic, so slider moves made by the refresh
            // never write.
            if (guard->Allowed())
                Logic().ChannelSetPointChange(reg, pos);
        });
        connect(enable, &QToolButton::clicked, this,
                [this, bit = ch.enableBit](bool down) { Logic().ChannelEnableClick(bit, down); });
    }
    // The set points as engineering values, bound by name.
    auto *sl = static_cast<QGridLayout *>(SPStrum->layout());
    // In place of the panel's last, empty row, which takes its spare height: that row follows them.
    int srow = sl->rowCount() - 1;
    // The spare stretch is cleared here and given to the row after the spin edits at the end.
    sl->setRowStretch(srow, 0);
    for (const VKTalixZelVariant::Channel &ch : VKTalixZelVariant::Channels) {
        auto *se = new VKBoundSpinEdit(nullptr, true);
        se->setObjectName(QStringLiteral("SE%1").arg(ch.setPointReg));
        // A set point: refused as the slider and the buttons are while the fieldbus owns it.
        se->setProperty("vkWriter", QStringLiteral("setpoint"));
        auto *cap = new QLabel(QStringLiteral("-"));
        cap->setObjectName(QStringLiteral("lblCapSE%1").arg(ch.setPointReg));
        cap->setBuddy(se);
        sl->addWidget(cap, srow, 0);
        sl->addWidget(se, srow++, 1);
    }
    sl->setRowStretch(srow, 1);
}

void TFormTALEX1x3Test1::VKLanguage()
{
    // The base page sets its texts first, then this page's own captions replace some of them.
    TFormTALIXZelTest1::VKLanguage();
    // The light keeps a caption of its own on this page ("Anem."), in the user's language.
    if (lblLedAnem)
        lblLedAnem->setText(LNG_Text(QStringLiteral("TEST"), QStringLiteral("LedAnem1x3"), QStringLiteral("Anem.")));
    if (lblCommandBits)
        lblCommandBits->setText(commandBitsCaption());
    // Every enable button is reset to the Enable text; applyVariantView then switches channels
    // that are on to Disable.
    for (QToolButton *b : TBEnableCh)
        if (b)
            b->setText(Logic().Text(QStringLiteral("TBEnable_Enable")));
}

void TFormTALEX1x3Test1::applyVariantView(const TVKTalixZelView &v)
{
    for (int k = 0; k < 3; ++k) {
        QSlider *s = SBPwCh[k];
        VKWheelPolicy::ShowUnitValue(s, v.channelSetPoint[k]);
        QToolButton *e = TBEnableCh[k];
        // Checked under a QSignalBlocker, so the refresh emits nothing the page could take as a
        // user action.
        if (e->isChecked() != v.channelOn[k]) {
            QSignalBlocker b(e);
            e->setChecked(v.channelOn[k]);
        }
        // The button offers the opposite of the state: a channel that is on shows the Disable
        // text.
        const QString caption = Binder().Texts().Text(Logic().TabTestName(), v.channelOn[k] ? QStringLiteral("TBEnable_Disable")
                                                            : QStringLiteral("TBEnable_Enable"));
        // The text is set only when it differs, so a refresh with no change leaves the button
        // alone.
        if (e->text() != caption)
            e->setText(caption);
        LedRUNCh[k]->setOn(v.channelOn[k]);
    }
    // The same applies to the command bits, written only when the view's text changed.
    if (Label20->text() != v.commandBits)
        Label20->setText(v.commandBits);
}
