#pragma once
// TEST page of the VK64: like the VK47 page, plus the thirteen 10-sample buffers the VK64
// polling thread fills and the page's averaged displays.
#include "IPollCallbacks.h"
#include "TVKTestPageForm.h"

#include <memory>

class DipSwitch8;
class QLabel;
class QSpinBox;
class TVKValueBuff;

class TFormVK64Test1 : public TVKTestPageForm, public IPollVK64Page
{
    Q_OBJECT
public:
    explicit TFormVK64Test1(QWidget *parent = nullptr);
    ~TFormVK64Test1() override;

    // Frees PollingVK64, shows the VK64 instrument's slave address, clears the flags, releases
    // the button, stops the scanner and the averaging timer.
    void GoOffLine() override;
    void SEIndirizzoKeyPress(QObject *Sender, int Key);
    void VKRefreshDip();

    // ---- IPollVK64Page ----
    // Averages of the buffers and the register image into the displays (GUI thread).
    void VKRefreshTestValue() override;
    TVK64Buffers VK64Buffers() const override;

    static constexpr int StrumSlot = 1;
    bool Simulation = false;
    QSpinBox *SEIndirizzo = nullptr;
    DipSwitch8 *ImgDip = nullptr;   // the address on the unit's switches
    QLabel *lblValues = nullptr;
    QTimer tmrAverage;

    // Created once with the page; the thread appends to ten of them while it runs.
    std::unique_ptr<TVKValueBuff> VKVal124, VKVal001L, VKVal005L, VKVal127L, VKVal006L, VKVal128L, VKVal125L,
        VKVal001H, VKVal005H, VKVal127H, VKVal006H, VKVal128H, VKVal125H;

protected:
    bool SearchUnit() override;
    bool AlwaysCheckModel() const override { return true; }
    IVKTestPoller &Poller() override;

private:
    void FormCreate();
};
