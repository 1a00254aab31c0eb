#pragma once
// The waveform viewer ("Scope"): the current capture of a TALIX C-family unit, decoded by
// TVKWaveDecoder and drawn as four curves. One window at a time in formTALIXZelScope; closing it
// destroys it. The family's polling thread reads captures only while TBChartEnable is down (the
// window publishes that state through VKPollSetWaveViewerArmed) and queues its refresh and LED
// calls to the GUI thread, where a window closed meanwhile is no longer registered.
#include "IPollCallbacks.h"
#include "VKWaveDecoder.h"
#include "VKWaveRawLog.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class VKSignalLed;
namespace VKChart {
class Axis;
class Chart;
class Series;
} // namespace VKChart

class TformTALIXZelScope : public QDialog, public IPollWaveViewer
{
    Q_OBJECT
public:
    explicit TformTALIXZelScope(QWidget *parent = nullptr);
    ~TformTALIXZelScope() override;

    // Toolbar
    QWidget *pnlToolbar = nullptr;   // the panel of the capture switch (service-bar gesture)
    QToolButton *TBChartEnable = nullptr;
    VKSignalLed *ledLog1 = nullptr;
    QToolButton *TBSave = nullptr;
    QToolButton *TBShowData = nullptr;
    QCheckBox *CBChartAutoScl = nullptr;
    QCheckBox *CBMarks = nullptr;
    QDoubleSpinBox *SEDspMax = nullptr, *SEDspMin = nullptr;
    QSpinBox *SEMarksStep = nullptr;
    QDoubleSpinBox *SEDspXMin = nullptr, *SEDspXMax = nullptr;
    QPushButton *BtnResetX = nullptr;
    // Data panel
    QWidget *pnlData = nullptr;
    QToolButton *TBRefreshData = nullptr;
    QTableWidget *SGData = nullptr;
    // Service bar
    QWidget *pnlCommand = nullptr;
    QCheckBox *CBDataInvDisable = nullptr, *CBRowData = nullptr, *CBShow0VCross = nullptr, *CBShowInv = nullptr;
    QCheckBox *CBLestside = nullptr, *CBLogRowData = nullptr;
    QComboBox *CBRefreshSelection = nullptr;
    // Chart
    VKChart::Chart *Chart1 = nullptr;
    VKChart::Series *Series1 = nullptr, *Series2 = nullptr, *Series3 = nullptr, *Series4 = nullptr;
    VKChart::Axis *AxisX = nullptr, *AxisY = nullptr;

    TVKWaveDecoder Decoder;

    // Where a capture comes from: the live thread's last complete capture and the unit's register
    // image, unless a test sets another. False: nothing to decode.
    using CaptureSource = std::function<bool(TVKWaveCapture &)>;
    void SetCaptureSource(CaptureSource src) { m_source = std::move(src); }
    static bool LiveCapture(TVKWaveCapture &cap);
    // Where the raw log goes (the program's logs/ folder unless a test sets another file).
    void SetRawLog(const TVKWaveRawLog &log) { m_rawLog = log; }

    // IPollWaveViewer (GUI thread).
    bool ChartEnabled() const override;
    void ToggleLedLog() override;
    void LedLogOff() override;
    void VKRefresh() override;
    void VKRefreshSelection() override;

    void LoadDataInTab();
    // The user dragged a zoom rectangle: the chart shows a new range.
    void Chart1Zoom();
    bool ServiceBarGesture(Qt::MouseButton button, Qt::KeyboardModifiers mods);

protected:
    void closeEvent(QCloseEvent *e) override;
    // Escape closes the window as the close button does (a dialog would only hide).
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildUi();
    void FormCreate();
    void TBChartEnableClick(bool down);
    void CBChartAutoSclClick();
    void ResetX();
    void UpdateMarks();
    void Plot(TVKWaveDecoder::Result r, const TVKWaveOptions &opt, const TVKWaveAxis &axis);
    TVKWaveDecoder::RawLog RawLogSink();
    TVKWaveOptions Options() const;
    TVKWaveAxis YAxis() const;
    void ShowYLimits();
    void Unregister();

    CaptureSource m_source;
    TVKWaveRawLog m_rawLog;
    QString m_rawLogError;   // why the last append failed
    VKChart::Series *m_marks = nullptr;   // the value marks of the current curve
    bool m_xMaxSet = false;              // the user has set the horizontal maximum
};

extern TformTALIXZelScope *formTALIXZelScope;

// "Live!" of the trend scope: creates the viewer when there is none (top level, no parent) and
// shows it.
void VKOpenWaveViewer();
