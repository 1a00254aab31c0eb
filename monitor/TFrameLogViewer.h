#pragma once
// The log file viewer area (AdvPanel1 of the data-logger window): "Open" on the top panel, the
// graph tools shown on the "Graph" page, the pager with the table and the chart, and the graph
// options popup. The data-logger window embeds it and adds its own pages to OPDatapager.
#include "TVKLogViewer.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
namespace VKChart {
class Axis;
class Chart;
class Series;
} // namespace VKChart

class TFrameLogViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameLogViewer(QWidget *parent = nullptr);
    ~TFrameLogViewer() override;

    void VKLanguage();
    TVKLogViewer &Logic() { return m_logic; }

    // Handlers (public so that the window and tests can drive them as the user does).
    void TBOpenClick();
    void OPDatapagerChange(int index);
    void CBSerieVisivle0Click(bool checked);   // shared by the ten boxes: the sender's Tag
    void CheckBox1Click(bool checked);
    void SEGraphRangeStartChange(int value);
    void SEGraphRangeToChange(int value);
    void TBGtaphConfigClick();

    QFrame *AdvPanel2 = nullptr;
    QPushButton *TBOpen = nullptr;
    QProgressBar *PBRead = nullptr;          // while a file is read, with its Cancel
    QPushButton *TBCancelRead = nullptr;
    QGroupBox *pnlGraphUility = nullptr;
    QLabel *lblLogTime = nullptr;
    QToolButton *TBGtaphConfig = nullptr;
    std::array<QCheckBox *, VKLogSeriesCount> CBSerieVisivle{};
    QTabWidget *OPDatapager = nullptr;
    QWidget *OPData = nullptr;
    QTableView *SGData = nullptr;
    QWidget *OPGraph = nullptr;
    VKChart::Chart *CVData = nullptr;
    QFrame *SPGraphConfig = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *lblDisplayRange = nullptr;
    QSpinBox *SEGraphRangeStart = nullptr;
    QSpinBox *SEGraphRangeTo = nullptr;
    QPushButton *BtnGraphConfigClose = nullptr;

    // The chart: one pane, ten series each with a Y axis of its own, and the X axis.
    VKChart::Series *Serie(int i) const { return m_series[i]; }
    VKChart::Axis *SerieAxis(int i) const { return m_axisY[i]; }
    VKChart::Axis *AxisX() const { return m_axisX; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowView();
    void FitColumns();

    TVKLogViewer m_logic;
    VKChart::Axis *m_axisX = nullptr;
    std::array<VKChart::Series *, VKLogSeriesCount> m_series{};
    std::array<VKChart::Axis *, VKLogSeriesCount> m_axisY{};
    std::array<int, VKLogSeriesCount> m_shownRevision{};
};
