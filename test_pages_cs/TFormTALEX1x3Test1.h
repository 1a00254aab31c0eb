#pragma once
// TEST page of the TaleX 1x3: the TALIX C family page in its 1x3 variant (no gauges, no current
// limit track bar, no second input, no bake-out), with three channels in place of the single set
// point and enable: set points in registers 15, 68 and 69, enable bits 2, 1 and 0 of register 14.
#include "TFormTALIXZelTest1.h"

#include <array>

class TFormTALEX1x3Test1 : public TFormTALIXZelTest1
{
    Q_OBJECT
public:
    explicit TFormTALEX1x3Test1(QWidget *parent = nullptr, IVKTestPoller *poller = nullptr);
    ~TFormTALEX1x3Test1() override;

    void VKLanguage() override;

    // Channel k (0..2): track bar, "0%" "50%" "100%" buttons, enable button and its light.
    std::array<QSlider *, 3> SBPwCh{};
    std::array<std::array<QPushButton *, 3>, 3> GBPWCh{};
    std::array<QToolButton *, 3> TBEnableCh{};
    std::array<VKSignalLed *, 3> LedRUNCh{};
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *lblCommandBits = nullptr;   // what Label20's digits are

protected:
    void applyVariantView(const TVKTalixZelView &v) override;

private:
    void buildChannels();
};

extern TFormTALEX1x3Test1 *FormTALEX1x3Test1;
