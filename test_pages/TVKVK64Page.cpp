#include "TVKVK64Page.h"

#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "TVKValueBuff.h"
#include "VKFuncLang.h"

#include <cmath>

using namespace VKByteRegs;

TVKVK64Page::TVKVK64Page(TVKTestSession &session)
    : TVKBytePage(session, {StrumSlot, QStringLiteral("TEST_VK64"), false, true})
{
    for (auto *b : {&VKVal124, &VKVal001L, &VKVal005L, &VKVal127L, &VKVal006L, &VKVal128L, &VKVal125L, &VKVal001H,
                    &VKVal005H, &VKVal127H, &VKVal006H, &VKVal128H, &VKVal125H})
        *b = std::make_unique<TVKValueBuff>(10);
}

TVKVK64Page::~TVKVK64Page() = default;

TVK64Buffers TVKVK64Page::Buffers() const
{
    return {VKVal124.get(),  VKVal001L.get(), VKVal005L.get(), VKVal127L.get(), VKVal006L.get(),
            VKVal128L.get(), VKVal125L.get(), VKVal001H.get(), VKVal005H.get(), VKVal127H.get(),
            VKVal006H.get(), VKVal128H.get(), VKVal125H.get()};
}

// ---- refresh ----

TVKVK64View TVKVK64Page::BuildView()
{
    TVKVK64View v;
    v.linkError = LinkError();
    const uint16_t r3 = Reg(3), r4 = Reg(4), r5 = Reg(5), r7 = Reg(7), r125 = Reg(125), r128 = Reg(128);
    // Enable, reference source and current-limit source
    v.status = Status();
    v.limitFromSerial = r4 & CmdLimitSerial;
    v.inpSelText = Text(v.status.referenceFromSerial ? QStringLiteral("InternalPower") : QStringLiteral("InputExt"));
    v.curLimSelText = Text(v.limitFromSerial ? QStringLiteral("InternalLimit") : QStringLiteral("CurLimitExt"));
    // While calibrating the limit, temperature and feedback lights keep their state.
    if (!v.status.calibrating) {
        v.ledFeedbackV = r125 & FeedbackChangedToV;
        v.ledCurrentLimit = r3 & StsCurrentLimit;
        v.ledOverTemp = r3 & StsOverTemp;
    }
    // Feedback: a code the page does not know leaves label and tab as they were.
    v.feedbackSelectable = !(r125 & FeedbackChangedToV);
    if (const auto f = DecodeFeedback(r125)) {
        static const char *modes[] = {"V2", "V", "I", "VxI"};
        v.feedbackText = LNG_Text(QStringLiteral("LIVE"), QStringLiteral("FeedBack"), QStringLiteral("Feed-Back"))
                         + QStringLiteral(": ") + QLatin1String(modes[int(*f)]);
        m_feedbackTab = int(*f);
    }
    if (m_feedbackTab >= 0)
        v.feedbackTab = m_feedbackTab;
    // Soft-start time on the recipe's step (its full scale over its raw maximum)
    auto *rec = dynamic_cast<TVKRecipesVK64 *>(VKConfigurator ? VKConfigurator->RecipeByKey(QStringLiteral("VK64")) : nullptr);
    const TVKValue *ss = rec ? rec->SoftStart.get() : nullptr;
    const double step = (ss && ss->Max) ? double(ss->UMMax) / ss->Max : 0.0;
    v.softStartText = QStringLiteral("%1 msec").arg(std::lround(High(r125) * step));
    v.softStart = High(r125);
    // Regulator gains
    v.prop = High(r128);
    v.integral = Low(r128);
    // Power shown, and the load shape lit while enabled
    if (v.status.enabled) {
        const int b = Low(r5);
        v.powerText = QString::number(b * 100 / 255);
        v.powerGauge = b;
        v.loadColour = QColor(b, 255 - b, 255 - b);
        if (v.status.referenceFromSerial)
            v.reference = b;
    } else {
        v.powerText = QStringLiteral("0");
    }
    // Current limit
    const double lim = ByteToSpan(r7, CT_Span);
    v.limitText = QString::number(lim, 'f', 0);
    if (v.limitFromSerial)
        v.limitSlider = Low(r7);
    v.limitSpan = CT_Span;
    v.limitGauge = std::round(lim);
    v.currentSplit = std::lround(r7 * 100.0 / 255.0) * CT_Span / 100.0;
    return v;
}

TVKVK64Averages TVKVK64Page::BuildAverages() const
{
    TVKVK64Averages a;
    const double I = High(Reg(1)) * double(CT_Span) / 255.0 * VK64CT_Adjust;
    a.currentText = QString::number(I, 'f', 0);
    a.currentSpan = CT_Span;
    a.currentGauge = std::round(I);
    const double U = VKVal001L->Average() * double(V_Span) / 255.0 * VK64V_Adjust;
    a.voltageText = QString::number(U, 'f', 0);
    a.voltageGauge = std::round(U);
    const double P = PowerReadBack(VKVal124->Average(), Reg(127));
    a.powerText = QString::number(P, 'f', 0);
    a.powerGauge = std::round(P);
    return a;
}

void TVKVK64Page::UnitSizeChanged(int index) { CT_Span = CTSpanForSize(index); }

void TVKVK64Page::VoltageChanged(int index) { V_Span = VSpanForVoltage(index); }

// ---- going on and off line ----

bool TVKVK64Page::SearchUnit(int address)
{
    if (TVKStrumMBus *s = Strum())
        s->SetAddress(uint16_t(address));
    TVKSerPortMBus *port = Session().Port();
    return port && port->VKSetSerialPort64() && port->VKSetSerialPort64();
}

std::optional<int> TVKVK64Page::Address() const
{
    const TVKStrumMBus *s = Strum();
    return s ? std::optional<int>(s->ID) : std::nullopt;
}

// ---- commands ----

void TVKVK64Page::LimitMoved(int position) { Session().PollWrite(7, uint16_t(position)); }

TVKVK64Page::SourceClick TVKVK64Page::sourceClick(uint16_t mask, int reg)
{
    SourceClick c;
    if (Toggle(mask) == false)
        c.slider = Low(Reg(reg));
    c.on = CommandBit(mask);
    return c;
}

TVKVK64Page::SourceClick TVKVK64Page::InpSelClick() { return sourceClick(CmdReferenceSerial, 5); }

TVKVK64Page::SourceClick TVKVK64Page::CurLimSelClick() { return sourceClick(CmdLimitSerial, 7); }

bool TVKVK64Page::FeedbackClick(int tab)
{
    // The feedback the unit has already is no choice to write.
    if (tab < 0 || tab > 3 || tab == m_feedbackTab || !Session().CheckOnline(0))
        return false;
    WriteGuarded(125, FeedbackWord(Reg(125), Feedback(tab)), 10, true);
    // The table is done when its read of 125 has come back (bounded; ends off line).
    Session().ForcedRead(125);
    return true;
}

void TVKVK64Page::SoftStartCommit(int value)
{
    if (!OffLineKey())
        WriteHighByte(125, value);
}

void TVKVK64Page::PropCommit(int value)
{
    if (!OffLineKey())
        WriteHighByte(128, value);
}

void TVKVK64Page::IntCommit(int value)
{
    if (!OffLineKey())
        WriteLowByte(128, value);
}

void TVKVK64Page::ScopeOpened()
{
    // Register 2 is read once for the scope; the Modbus layer keeps it apart from the thread. Not
    // from a unit that is silent or not checked yet: the scope shows nothing of it either.
    if (Session().ValuesCurrent())
        if (TVKStrumMBus *s = Strum())
            s->Par[2].ReadVal();
}
