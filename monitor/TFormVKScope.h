#pragma once
// Trend scope window: four live channels drawn against time. Behaviour sits in TVKScope; this form
// binds the controls, runs the sampling timer and draws the visible window of the store.
#include "IPollCallbacks.h"
#include "TVKScope.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMouseEvent;
class QPainter;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class IScopeSource;
namespace VKChart {
class Axis;
class Chart;
class Series;
} // namespace VKChart

class TFormVKScope : public QDialog, public IPollTrendScope
{
    Q_OBJECT
public:
    explicit TFormVKScope(QWidget *parent = nullptr, TVKScope::Clock clock = {});
    ~TFormVKScope() override;

    // Start-up contract: the four channel lists (CBCh1..CBCh4) and the shown-waves count.
    std::array<QComboBox *, 4> CBChannel{};
    int WavesShown = 0;
    bool CrossHairOn = true;
    int CrossHairX = -1;

    TVKScope Scope;
    VKChart::Chart *Chart = nullptr;   // the chart area ("Monitor")
    std::array<VKChart::Series *, 4> Series{};   // Series1..Series4
    std::array<QPushButton *, 4> sooCh{};
    std::array<QToolButton *, 4> clrCh{};
    std::array<QLineEdit *, 4> LEDCh{};
    std::array<QCheckBox *, 4> CBShowWawe{};
    std::array<QCheckBox *, 4> ShowMark{};   // AdvOfficeCheckBox2..5
    QPushButton *TBLive = nullptr;
    QPushButton *BtnLog = nullptr;
    QToolButton *AdvToolButton6 = nullptr, *TBTrendStop = nullptr, *AdvToolButton9 = nullptr;
    QToolButton *AdvToolButton8 = nullptr, *AdvToolButton7 = nullptr, *AdvToolButton5 = nullptr;
    QCheckBox *CBFilt = nullptr;
    QSpinBox *SeWinMin = nullptr, *SEWinSec = nullptr, *SEDspMax = nullptr;
    QToolButton *TB_YReset = nullptr;
    QTimer *tmrSampling = nullptr;

    // Source of the samples (the live unit unless a test sets another).
    void SetSource(const IScopeSource *src) { m_src = src; }
    void RefreshGraph();
    bool CheckScopeActive();
    void SetChannelColour(int ch, QColor c);
    void SetBtnLogEnabled(bool enabled) override;
    void actExportExecute();
    void UpdateChart();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormCreate();
    void FormShow();
    // Closing, whichever way the window goes (its close button, Escape, the program ending):
    // sampling stops and the four channels are switched off; points and settings stay.
    void FormClose();
    // Another model took over (its page chosen, or gone on line): the window closes as when its
    // owner closes. Its lists and points belong to the model it was shown for.
    void ModelTakesOver(const QString &model);
    QString m_model;        // the model the lists were built for and the points read from
    int m_modelWatch = 0;
    void buildUi();
    void sooChClick(int ch);
    void CBChxChange(int ch);
    void syncControls();
    void tick();
    void applyAxes();
    bool scopeKey(QKeyEvent *e);
    std::unique_ptr<IScopeSource> m_live;
    const IScopeSource *m_src = nullptr;
    bool measureMouse(QMouseEvent *e);
    void paintOver(QPainter &p, const QRectF &plotArea) const;
    VKChart::Axis *m_ax = nullptr, *m_ay = nullptr;
    std::array<QVector<VKChart::Series *>, 4> m_extra;   // earlier colour runs of each channel
    // The measuring line: dragged with the left button, it shows the time between its ends.
    struct Measure
    {
        bool on = false;
        QPoint start, end;        // in the chart's viewport
        QPointF valueStart, valueEnd;
    } m_measure;
public:
    // The labelled points of "Show Mark": a bounded number per channel, so the labels stay legible.
    static constexpr int MaxMarks = 12;
    std::array<VKChart::Series *, 4> Marks{};
};

extern TFormVKScope *FormVKScope;
