#pragma once
// What the TEST pages of the VK47 and VK64 share as widgets: the status lights with the load
// shape, the command buttons, the reference slider with its presets, the rescaling and unit-size
// row, the address row with its DIP switches, the snapshot button; the handlers of those
// controls, which forward to the page's logic (a TVKBytePage); and showing the status every
// refresh brings. Each page builds the rows in its own order between its own controls.
#include "TVKBytePage.h"
#include "TVKTestPageForm.h"
#include "VKDipAddress.h"

#include "VKWheelPolicy.h"
#include <QColor>
#include <QSignalBlocker>
#include <initializer_list>
#include <optional>

class QAbstractSpinBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class VKGauge;
class VKSignalLed;

// Small builders of the two pages' controls.
namespace VKByteRows {
QSpinBox *Spin(QWidget *parent, const char *name, int lo, int hi);
QPushButton *Button(QWidget *parent, const char *name, const QString &text, bool checkable = false);
QLabel *Label(QWidget *parent, const char *name);
// A read-out: "0", centred, sunken.
QLabel *ValueLabel(QWidget *parent, const char *name);
VKGauge *Gauge(QWidget *parent, const char *name, double max, const QString &maxText);
// A refresh never overwrites a control the user is in, and never writes.
// The unit's value into a control the user is not editing (the value it goes back to when an
// edit ends is kept either way).
template <class S, class V> void SetIfUnfocused(S *s, V v)
{
    VKWheelPolicy::ShowUnitValue(s, v);
}
// Takes the typed text as the spin's value (clamped to its limits) without a change signal, so an
// Enter writes once, with what was typed.
void CommitText(QAbstractSpinBox *s);
} // namespace VKByteRows

class TVKByteTestForm : public TVKTestPageForm, public VKDipAddressControls
{
    Q_OBJECT
public:
    // ---- commands of the shared controls ----
    void PresetClick(int value);
    void SBPwChange(int pos);
    void GBEnableClick();
    void SERescalingEnter();
    void GBCalibClick();
    void GBResetClick();

    // Captions of the shared controls.
    void VKLanguage() override;

    bool Simulation = false;

    QSlider *SBPw = nullptr;
    QPushButton *GBPW0 = nullptr, *GBPW50 = nullptr, *GBPW100 = nullptr;
    QSpinBox *SERescaling = nullptr;
    QPushButton *GBEnable = nullptr, *GBInpSel = nullptr, *GBCalib = nullptr, *GBReset = nullptr;
    VKSignalLed *LedGreen = nullptr, *LedYellow = nullptr, *LedRed = nullptr;
    QLabel *shLoad = nullptr;
    QPushButton *AdvGlassButton2 = nullptr;
    QLabel *lblRescaling = nullptr, *lblAddress = nullptr, *lblUnitSize = nullptr;

protected:
    // slot: the unit's instrument slot.
    TVKByteTestForm(QWidget *parent, int slot);

    virtual TVKBytePage &BytePage() = 0;
    // The recipe whose test texts ask before a calibration.
    virtual QString CalibrationRecipe() const = 0;
    // The presets put the focus on the 0% button (else on the one clicked).
    bool PresetFocusesFirst = false;

    // ---- rows (the page inserts them into its layout) ----
    // The three alarm lights, the page's further lights, the load shape.
    QHBoxLayout *BuildStatusRow(std::initializer_list<VKSignalLed *> further = {});
    // Enable, [afterEnable], reference source, [afterInpSel], calibrate, reset.
    QHBoxLayout *BuildCommandRow(QWidget *afterEnable, QWidget *afterInpSel);
    // The reference slider and its three presets.
    QHBoxLayout *BuildReferenceRow();
    // Rescaling and the unit-size list (22 sizes, "25A" chosen); returns the list.
    QComboBox *AddRescalingRow(QGridLayout *grid, int row, const char *sizeListName);
    // The address box and the DIP switches.
    void AddAddressRow(QGridLayout *grid, int row);
    // [before], the snapshot button.
    QHBoxLayout *BuildToolsRow(QPushButton *before = nullptr);

    // ---- refresh ----
    void ApplyStatus(const TVKByteStatus &st, const QString &inpSelText);
    // The load shape's colour; nothing: the page's button colour.
    void ShowLoad(std::optional<QColor> colour);
    // The scanner's colour by the unit's last transaction.
    void ShowLinkError(bool error);

    // ---- life cycle ----
    bool AlwaysCheckModel() const override { return true; }
    TVKTestSession::Profile MakeProfile() override;

private:
    int m_slot;
};
