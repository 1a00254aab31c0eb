/*
 * Shows the scope's picture together with its sampled points as a table, and saves that table as
 * CSV or the window as an image. TVKScopeExportModel turns the scope store into rows: row 0 holds
 * the headings, and after that there is one row per sample index, with three columns (number,
 * time, value) for each exported channel. TFormScopeExport::Fill takes the channel colours and
 * shown flags from a TVKScope and refills the model. SaveCsv reads the same Cell texts the table
 * shows, so the file matches the screen.
 */
#include "TFormScopeExport.h"

#include "TVKScope.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKScopeCsv.h"
#include "VKUtils.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormScopeExport *FormScopeExport = nullptr;

namespace {
// Every caption of this dialog is looked up in the SCOPE language section.
QString T(const QString &key) { return LNG_GetString(QStringLiteral("SCOPE"), key); }
}

TVKScopeExportModel::TVKScopeExportModel(QObject *parent) : QAbstractTableModel(parent)
{
    // One background colour per three-column channel group; Fill replaces them with the curve
    // colours.
    RowGroupColor = {QColor(Qt::yellow), QColor(Qt::cyan), QColor(Qt::white), QColor(Qt::white)};
}

// For example, "HH:mm" gives ":" and "h.mm" gives ".". A format with no "m" after the hours, or
// one whose gap holds quoted literal text, falls back to ":".
QString VKLocaleTimeSeparator(const QLocale &locale)
{
    // QLocale names no separator of its own: the one its time format puts after the hours.
    const QString f = locale.timeFormat(QLocale::ShortFormat);
    const int h = f.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (h >= 0) {
        int i = h;
        while (i < f.size() && (f[i] == QLatin1Char('h') || f[i] == QLatin1Char('H')))
            ++i;
        int j = i;
        while (j < f.size() && f[j] != QLatin1Char('m'))
            ++j;
        const QString sep = f.mid(i, j - i);
        if (!sep.isEmpty() && j < f.size() && !sep.contains(QLatin1Char('\'')))
            return sep;
    }
    return QStringLiteral(":");
}

void TVKScopeExportModel::Fill(const TVKScopeStore *store, const std::array<bool, 4> &shown, bool withChannel4)
{
    beginResetModel();
    m_channels = withChannel4 ? 4 : 3;
    // Cleared, so a hidden channel has no points and its cells below the heading row are empty.
    m_points = {};
    for (int k = 0; k < m_channels; ++k) {
        const int64_t n = store ? store->Count(k) : 0;
        if (store && shown[k])
            m_points[k] = store->Points(k);
        m_rows = std::max(m_rows, n + 1);   // a hidden channel still sizes the table
    }
    endResetModel();
}

QString TVKScopeExportModel::Cell(int64_t row, int col) const
{
    // Columns outside the exported channels yield an empty string.
    if (col < 0 || col >= Columns())
        return QString();
    if (row == 0) {
        // The heads in the user's language; %1 is the channel's number.
        static const char *const head[3][2] = {{"ExportHeadNum", "Num"},
                                               {"ExportHeadTime", "CH%1 Time"},
                                               {"ExportHeadValue", "CH%1 Value"}};
        // col % 3 picks the heading and col / 3 + 1 gives the channel's number: column 4 gives
        // "CH2 Time".
        const auto &h = head[col % 3];
        const QString text = LNG_Text(QStringLiteral("SCOPE"), QLatin1String(h[0]), QLatin1String(h[1]));
        return col % 3 == 0 ? text : text.arg(col / 3 + 1);
    }
    const int k = col / 3;
    const int64_t i = row - 1;
    // A channel with fewer points than the table has rows leaves its cells empty.
    if (i >= m_points[k].Count())
        return QString();
    const TScopePoint &p = m_points[k].At(i);
    switch (col % 3) {
    // The sample number counts from 0, one less than the row.
    case 0: return QString::number(i);
    case 1: {
        const QString sep = VKLocaleTimeSeparator(QLocale());
        const QTime t = QDateTime::fromMSecsSinceEpoch(p.TimeMs).time();
        // The locale's separator sits between every field, milliseconds included: 14:05:09:250 for
        // a ":" locale.
        return t.toString(QStringLiteral("hh") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss") + sep + QStringLiteral("zzz"));
    }
    // Always two decimals in the locale's own number format.
    default: return QLocale().toString(double(p.Value), 'f', 2);
    }
}

QVariant TVKScopeExportModel::data(const QModelIndex &i, int role) const
{
    if (!i.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return Cell(i.row(), i.column());
    if (role == Qt::BackgroundRole)
        return RowGroupColor[i.column() / 3];
    return {};
}

TFormScopeExport::TFormScopeExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScopeExport"));
    setWindowTitle(T(QStringLiteral("ExportWindowTitle")));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(854, 602);
    RowGroupColor = {QColor(Qt::yellow), QColor(Qt::cyan), QColor(Qt::white), QColor(Qt::white)};
    auto *lay = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    AdvToolBarButton1 = new QToolButton(bar);
    AdvToolBarButton1->setObjectName(QStringLiteral("AdvToolBarButton1"));
    AdvToolBarButton1->setText(T(QStringLiteral("SaveCsv")));
    AdvToolBarButton2 = new QToolButton(bar);
    AdvToolBarButton2->setObjectName(QStringLiteral("AdvToolBarButton2"));
    AdvToolBarButton2->setText(T(QStringLiteral("SaveImg")));
    bar->addWidget(AdvToolBarButton1);
    bar->addWidget(AdvToolBarButton2);
    lay->addWidget(bar);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    auto *sa = new QScrollArea(this);
    sa->setWidget(Image);
    sa->setMaximumHeight(260);
    lay->addWidget(sa);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setVisible(false);
    lay->addWidget(NoteLabel);
    Model = new TVKScopeExportModel(this);
    SGData = new QTableView(this);
    SGData->setObjectName(QStringLiteral("SGData"));
    SGData->setModel(Model);
    SGData->horizontalHeader()->hide();
    SGData->verticalHeader()->hide();
    // Both headers are hidden, because row 0 of the model already holds the headings.
    SGData->horizontalHeader()->setDefaultSectionSize(90);
    lay->addWidget(SGData, 1);
    connect(AdvToolBarButton1, &QToolButton::clicked, this, &TFormScopeExport::AdvToolBarButton1Click);
    connect(AdvToolBarButton2, &QToolButton::clicked, this, [this] { VKSaveFormImg(this); });
}

void TFormScopeExport::Fill(const TVKScope &scope, const QPixmap &picture)
{
    // The colours the channels are drawn in now, so that each column group matches its curve.
    for (int k = 0; k < TVKScope::Channels; ++k)
        RowGroupColor[k] = QColor(scope.Ch[k].Colour);
    Model->RowGroupColor = RowGroupColor;
    Image->setPixmap(picture);
    Image->resize(picture.size());
    // The dialog is widened to the picture plus 20 pixels; its height is kept.
    resize(picture.width() + 20, height());
    const bool ch4 = ExportsChannel4(scope);
    Model->Fill(&scope.Store, {scope.Ch[0].Shown, scope.Ch[1].Shown, scope.Ch[2].Shown, scope.Ch[3].Shown}, ch4);
    // A note is shown when the fourth curve is visible but its channel is not exported.
    const bool note = !ch4 && scope.Ch[3].Shown;
    NoteLabel->setText(note ? T(QStringLiteral("Ch4NotExported")) : QString());
    NoteLabel->setVisible(note);
}

bool TFormScopeExport::ExportsChannel4(const TVKScope &scope)
{
    // Channel 4 is exported if it is switched on or its store holds any point.
    return scope.Ch[3].On || scope.Store.Count(3) > 0;
}

bool TFormScopeExport::SaveCsv(const QString &path, QString *error)
{
    QVector<QStringList> rows;
    rows.reserve(int(Model->Rows()));
    // Row 0 is included, so the file starts with the translated headings.
    for (int64_t r = 0; r < Model->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < Model->Columns(); ++c)
            row << Model->Cell(r, c);
        rows.push_back(row);
    }
    return VKScopeWriteCsv(path, rows, error);
}

void TFormScopeExport::AdvToolBarButton1Click()
{
    VKFileRequest rq;
    rq.mode = VKFileRequest::Save;
    rq.parent = this;
    rq.caption = T(QStringLiteral("ExportTitle"));
    rq.filter = QStringLiteral("CSV (*.csv)");
    rq.defaultSuffix = QStringLiteral("csv");
    const QString path = VKAskFile(rq).fileName;
    // An empty file name returns without writing anything.
    if (path.isEmpty())
        return;
    QString err;
    // The path and reason are HTML-escaped, since they are joined into a message that uses a <br>
    // tag.
    if (!SaveCsv(path, &err))
        VKShowMsg(T(QStringLiteral("CsvFailed")) + QStringLiteral("<br>") + path.toHtmlEscaped() + QStringLiteral(": ") +
                      VKFileReasonText(err).toHtmlEscaped(), VKclAlarm, VKbtOk);
}
