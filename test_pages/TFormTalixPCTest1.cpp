/*
 * Builds and drives the zone test page of the TALIX PC family from a TVKZonePageConfig: the
 * constructor lays out the controls, binds the grids to the page logic's models and fills the
 * combos from the session's parameters. On each refresh tick the logic (m_logic) turns the
 * thread's state into a TVKTalixPCView, and applyView copies it into the widgets through helpers
 * that write only changed values. TVKZoneGridDelegate paints the grids' cells, and TVKHotSpotImage
 * shows hover hints over a drawn or loaded unit picture. The security level adds or removes the
 * Expert and DEMO option panels.
 */
#include "TFormTalixPCTest1.h"
#include "VKSteadyWidth.h"

#include "TVKAddressSpin.h"

#include "TFormSecurity.h"
#include "TPollingTalixPC.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNameBinderWidgets.h"
#include "VKRichText.h"
#include "VKScanner.h"
#include "VKSignalLed.h"
#include "VKTestPollers.h"
#include "VKUtils.h"

#include "VKWheelPolicy.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace VKTalixPC;

// ---------------------------------------------------------------------------------------------
// Grid cells

void TVKZoneGridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Paints a cell in layers: the ground, then a progress bar or the text, then the marker, the
    // focus frame and the thick borders. save/restore keeps this cell's pen, brush and render
    // hints out of the next cell.
    const QRect r = option.rect;
    p->save();
    const QVariant bg = index.data(Qt::BackgroundRole);
    const bool fixed = index.column() == 0;
    // A background colour from the model wins; without one the fixed first column takes the
    // palette's button colour and the other columns the base colour.
    p->fillRect(r, bg.isValid() ? bg.value<QColor>() : (fixed ? option.palette.color(QPalette::Button)
                                                               : option.palette.color(QPalette::Base)));
    // A cell with ProgressRole data is drawn as a bar with its text centred over it; the text is
    // then cleared so the plain-text step below skips it.
    const QVariant progress = index.data(TVKZoneGridModel::ProgressRole);
    QString text = index.data(Qt::DisplayRole).toString();
    if (progress.isValid()) {
        // Progress cell: white ground, bar $EACAB6, black text.
        const QRect in = r.adjusted(2, 2, -2, -2);
        p->fillRect(in, Qt::white);
        // The value is a percentage clamped to 0..100: with an inner width of 60 px, 50 gives a 30
        // px bar, and 150 is drawn as a full bar.
        const double v = std::clamp(progress.toDouble(), 0.0, 100.0);
        p->fillRect(QRect(in.left(), in.top(), int(in.width() * v / 100.0), in.height()), QColor(0xB6, 0xCA, 0xEA));
        // Black text on the bar while the cell is enabled, otherwise the palette's disabled text
        // colour.
        p->setPen(option.state & QStyle::State_Enabled ? QColor(Qt::black)
                                                       : option.palette.color(QPalette::Disabled, QPalette::Text));
        p->drawText(in, Qt::AlignCenter, text);
        text.clear();
    }
    // A nonzero MarkerRole reserves 10 px at the right edge; the text rectangle below is narrowed
    // by that width so text never runs under the marker.
    const int marker = index.data(TVKZoneGridModel::MarkerRole).toInt();
    const int markerWidth = marker ? 10 : 0;
    if (!text.isEmpty()) {
        p->setPen(option.state & QStyle::State_Enabled ? option.palette.color(QPalette::Text)
                                                       : option.palette.color(QPalette::Disabled, QPalette::Text));
        // An alignment of 0, which is what a missing TextAlignmentRole gives, falls back to
        // centred text.
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        p->drawText(r.adjusted(3, 0, -4 - markerWidth, 0), align ? align : int(Qt::AlignCenter), text);
    }
    if (marker) {
        // A 9×9 rounded square centred vertically in the reserved strip; Marker::Error fills it
        // red, any other nonzero marker yellow.
        const QRectF m(r.right() - markerWidth - 1, r.center().y() - 4.5, 9, 9);
        // Antialiasing only for the rounded marker, then off again so the grid lines below stay
        // sharp.
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(QColor(0xC0, 0xC0, 0xC0)));
        p->setBrush(marker == int(TVKZoneGridModel::Marker::Error) ? QColor(0xFF, 0, 0) : QColor(0xFF, 0xFF, 0));
        p->drawRoundedRect(m, 2.5, 2.5);
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    // The focused cell gets a dotted frame in the highlight colour, drawn without fill so the
    // contents stay visible.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    // 2 px black lines on the bottom or right edge, only where the model sets BottomBorderRole or
    // RightBorderRole for the cell.
    p->setPen(QPen(Qt::black, 2));
    if (index.data(TVKZoneGridModel::BottomBorderRole).toBool())
        p->drawLine(r.bottomLeft() + QPoint(0, 0), r.bottomRight());
    if (index.data(TVKZoneGridModel::RightBorderRole).toBool())
        p->drawLine(r.topRight(), r.bottomRight());
    p->restore();
}

// ---------------------------------------------------------------------------------------------
// Picture of the unit

namespace {

// A drawing of the unit: three output modules, three current-transformer strips and the I/O
// terminal, where the hover areas are.
QPixmap drawUnitPicture(QVector<TVKHotSpotImage::HotSpot> &spots, const QString &model)
{
    // A fixed 300×120 drawing: module m takes an 80 px column from x = 14, so its output block
    // starts at 14, 94 or 174, 72 px wide, with its CT strip below at y = 62.
    QPixmap pm(300, 120);
    pm.fill(QColor(236, 236, 236));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(200, 205, 210));
    p.drawRoundedRect(QRectF(4, 4, 292, 112), 6, 6);
    const char *outs[] = {"Ch 1- 8  Ouput", "Ch 9- 16  Ouput", "Ch 17- 24  Ouput"};
    const char *cts[] = {"CT - Ch 1- 8 ", "CT - Ch 9- 16 ", "CT - Ch 17- 24 "};
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    // One pass per module draws its output block, its eight lights, its CT strip, and records both
    // blocks as hover areas.
    for (int m = 0; m < 3; ++m) {
        const QRect out(14 + m * 80, 12, 72, 44);
        const QRect ct(14 + m * 80, 62, 72, 22);
        p.setBrush(QColor(120, 130, 140));
        p.drawRect(out);
        // Eight lights per block, 8.5 px apart starting 6 px in, 8 px above the block's bottom
        // edge.
        for (int k = 0; k < 8; ++k) {
            p.setBrush(QColor(60, 180, 75));
            p.drawEllipse(QPointF(out.left() + 6 + k * 8.5, out.bottom() - 8), 2.5, 2.5);
        }
        p.setPen(Qt::white);
        p.drawText(out.adjusted(0, 2, 0, -14), Qt::AlignCenter, QStringLiteral("OUT %1").arg(m + 1));
        // The outline pen is restored after each white or black caption so the next rectangle
        // keeps the grey border.
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(ct);
        p.setPen(Qt::black);
        p.drawText(ct, Qt::AlignCenter, QStringLiteral("CT %1").arg(m + 1));
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        // The hover areas are in picture coordinates; with the label's picture aligned top-left
        // (see the constructor) they match the pointer positions HintAt receives.
        spots.push_back({out, QString::fromLatin1(outs[m])});
        spots.push_back({ct, QString::fromLatin1(cts[m])});
    }
    // The I/O terminal runs under all three modules, 232 px wide, and forms a seventh hover area.
    const QRect io(14, 90, 232, 20);
    p.setBrush(QColor(70, 90, 160));
    p.drawRect(io);
    p.setPen(Qt::white);
    p.drawText(io, Qt::AlignCenter, QStringLiteral("DI 1-4   DO 1"));
    spots.push_back({io, QStringLiteral("DI & DO")});
    p.setPen(Qt::black);
    // The model name goes in the right strip with one word per line, so "TALIX PC 2/3PH" becomes
    // three lines.
    p.drawText(QRect(250, 12, 44, 96), Qt::AlignCenter | Qt::TextWordWrap, QString(model).replace(QLatin1Char(' '), QLatin1Char('\n')));
    return pm;
}

// Pages of one model show the same drawing: they share one copy while it is cached.
QPixmap unitPicture(QVector<TVKHotSpotImage::HotSpot> &spots, const QString &model)
{
    // The key carries the model name, so each model keeps its own cache entry.
    const QString key = QStringLiteral("ampora/talixpc-unit/") + model;
    // The picture is drawn on every call so that spots are filled; the cache only decides which
    // pixmap object is returned.
    QPixmap pm = drawUnitPicture(spots, model);   // the hover areas come with the drawing
    QPixmap shared;
    // A cached pixmap of the same size is returned so pages of one model share it; when it is
    // missing or of another size the new drawing is stored and returned.
    if (QPixmapCache::find(key, &shared) && shared.size() == pm.size())
        return shared;
    QPixmapCache::insert(key, pm);
    return pm;
}

} // namespace

// Display name of a model key: "TALIXPCRST" gives "TALIX PC 2/3PH"; another key starting with
// "TALIX" gets a space after it, so "TALIXPC" gives "TALIX PC"; any other key is returned
// unchanged.
QString ZoneModelName(const QString &modelKey)
{
    if (modelKey == u"TALIXPCRST")
        return QStringLiteral("TALIX PC 2/3PH");
    if (modelKey.startsWith(u"TALIX"))
        return QStringLiteral("TALIX ") + modelKey.mid(5);
    return modelKey;
}

// Starts with the drawn "TALIX PC" picture and its hover areas; buildForm then redraws it for the
// page's model.
TVKHotSpotImage::TVKHotSpotImage(QWidget *parent) : QLabel(parent)
{
    ShowModel(QStringLiteral("TALIX PC"));
    setMouseTracking(true);
    // Top-left alignment keeps the picture at the label's origin, where the hover areas'
    // coordinates start.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Areas are tested in the order they were added and the first containing the point gives the hint;
// an empty string means no area.
QString TVKHotSpotImage::HintAt(const QPoint &pos) const
{
    for (const HotSpot &h : HotSpots)
        if (h.area.contains(pos))
            return h.hint;
    return {};
}

void TVKHotSpotImage::ShowModel(const QString &name)
{
    // Cleared first because the drawing appends its areas to the list; without this each call
    // would add seven more.
    HotSpots.clear();
    setPixmap(unitPicture(HotSpots, name));
}

// Replaces the drawing with an image file; when the file cannot be loaded it returns false and the
// old picture and areas stay.
bool TVKHotSpotImage::LoadPicture(const QString &file)
{
    QPixmap pm;
    if (!VKLoadPicture(file, &pm))
        return false;
    // The hover areas follow the picture's size.
    const QSize old = pixmap().size();
    // The areas are scaled by the new-to-old size ratio: a 600×240 image replacing the 300×120
    // drawing doubles every rectangle. With no current picture the areas are left unscaled.
    if (old.width() > 0 && old.height() > 0) {
        const double sx = double(pm.width()) / old.width(), sy = double(pm.height()) / old.height();
        for (HotSpot &h : HotSpots)
            h.area = QRect(int(h.area.x() * sx), int(h.area.y() * sy), int(h.area.width() * sx), int(h.area.height() * sy));
    }
    setPixmap(pm);
    return true;
}

bool TVKHotSpotImage::event(QEvent *e)
{
    // Tooltip events are handled here: a hint at the pointer shows at its global position, no hint
    // hides any tooltip, and the event is consumed either way so QLabel never shows its own.
    if (e->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(e);
        const QString hint = HintAt(he->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), hint, this);
        return true;
    }
    return QLabel::event(e);
}

// ---------------------------------------------------------------------------------------------
// Creation

namespace {

// Sets the object name and, only for a nonzero tag, the "Tag" property; formCreate reads that
// property to find the parameter behind a combo, and an untagged widget reads back 0.
template <class W> W *named(W *w, const char *name, int tag = 0)
{
    w->setObjectName(QString::fromLatin1(name));
    if (tag)
        w->setProperty("Tag", tag);
    return w;
}

// A spin edit in decimal mode only when precision is above 0; its range is 0 to max, 65535 unless
// the caller gives another limit.
VKBoundSpinEdit *spin(QWidget *parent, const char *name, int tag, int precision, double max = 65535)
{
    auto *s = named(new VKBoundSpinEdit(parent, precision > 0), name, tag);
    if (precision > 0)
        s->setPrecision(precision);
    s->setRange(0, max);
    s->setMinimumWidth(72);
    return s;
}

QComboBox *combo(QWidget *parent, const char *name, int tag)
{
    auto *c = named(new QComboBox(parent), name, tag);
    c->setMinimumWidth(110);
    return c;
}

QLineEdit *readOnly(QWidget *parent, const char *name, int tag)
{
    // Read-only display field, capped at 80 px wide.
    auto *e = named(new QLineEdit(parent), name, tag);
    e->setReadOnly(true);
    e->setMaximumWidth(80);
    return e;
}

VKSignalLed *led(QWidget *parent, const char *name, const QString &caption = QString(),
                 const QColor &colour = QColor(0, 200, 0))
{
    // Green unless another colour is given; the short-circuit lights pass red.
    auto *l = named(new VKSignalLed(parent, colour), name);
    if (!caption.isEmpty())
        l->setCaption(LNG_Text(QStringLiteral("TEST_ZONE"), caption, caption));   // a light is no widget with a text
    return l;
}

// Rich-text label: setRich feeds these the converted HTML, so markup renders instead of showing as
// text.
QLabel *html(QWidget *parent, const char *name)
{
    auto *l = named(new QLabel(parent), name);
    l->setTextFormat(Qt::RichText);
    return l;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, int tag = 0)
{
    // Created disabled; applyView enables the edit and done buttons each tick from the view.
    auto *b = named(new QToolButton(parent), name, tag);
    b->setText(text);
    b->setEnabled(false);
    return b;
}

// A panel of PTOptions: its edit and done buttons in a row, the contents below.
QWidget *optionPanel(QWidget *parent, const char *name, const QString &title, QToolButton **edit,
                     QToolButton **done, const char *editName, const char *doneName, QVBoxLayout **body)
{
    // The window title becomes the tab caption when the panel is added to PTOptions, and body
    // hands the caller the layout to fill.
    auto *panel = named(new QWidget(parent), name);
    panel->setWindowTitle(title);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 4, 4, 4);
    // Without both button pointers no button row is made, as for the DEMO panel; the edit button
    // carries Tag 1, the done button none.
    if (edit && done) {
        auto *row = new QHBoxLayout;
        *edit = toolButton(panel, editName, QStringLiteral("Edit"), 1);
        *done = toolButton(panel, doneName, QStringLiteral("Done"));
        row->addWidget(*edit);
        row->addWidget(*done);
        row->addStretch(1);
        v->addLayout(row);
    }
    *body = v;
    return panel;
}

// Builds a non-editable, single-selection grid bound to a model, painted by TVKZoneGridDelegate,
// with 20 px rows and no row header.
QTableView *gridView(QWidget *parent, const char *name, QAbstractItemModel *model, const QVector<int> &widths)
{
    auto *t = named(new QTableView(parent), name);
    t->setModel(model);
    // The delegate is parented to the view, so it is deleted with it.
    t->setItemDelegate(new TVKZoneGridDelegate(t));
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The horizontal scroll bar is off, so the minimum width computed below must hold every
    // column.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width starts at 4 px and adds each column: for SGTabel 30 + 6×64 + 68 = 482,
    // giving 486 plus the vertical scroll bar's width.
    int w = 4;
    for (int c = 0; c < widths.size(); ++c) {
        // Never narrower than the header's text (a clipped "Pw Load kW" reads as something else).
        const int width = std::max(widths[c], t->horizontalHeader()->sectionSizeHint(c));
        t->setColumnWidth(c, width);
        w += width;
    }
    t->setMinimumWidth(w + t->verticalScrollBar()->sizeHint().width());
    return t;
}

} // namespace

// Points at the last plain TALIX PC page built; the destructor clears it only if it still points
// at that page.
TFormTalixPCTest1 *FormTalixPCTest1 = nullptr;

// The TALIX PC page: TALIXPC configuration, its poller, and a first-poll check that first tests
// that PollingTalixPC exists.
TFormTalixPCTest1::TFormTalixPCTest1(QWidget *parent)
    : TFormTalixPCTest1(parent, TVKZonePageConfig::For(QStringLiteral("TALIXPC")), VKTalixPCPollerInstance(),
                        [] { return PollingTalixPC && PollingTalixPC->FirstPollDone.load(); })
{
    FormTalixPCTest1 = this;
}

// Shared constructor of the PC pages: the logic is made from the session and configuration, and
// buildForm binds the grids to its models.
TFormTalixPCTest1::TFormTalixPCTest1(QWidget *parent, const TVKZonePageConfig &config, IVKTestPoller &poller,
                                     std::function<bool()> firstPollDone)
    : TVKTestPageForm(parent, Frame::Own), m_config(config), m_poller(poller), m_logic(Session(), config),
      m_firstPollDone(std::move(firstPollDone))
{
    setObjectName(QStringLiteral("FormTalixPCTest1"));
    // Widgets first, then formCreate fills and sizes them, captions are translated once every
    // widget exists, and commands are connected last.
    buildForm();
    formCreate();
    LNG_TranslateCaptions(this, QStringLiteral("TEST_ZONE"));
    connectCommands();
    // A committed address is set on the session's instrument at once, when there is one;
    // PrepareOnLine sets it again before going on line.
    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, [this](int address) {
        if (TVKStrumMBus *s = Session().Strum())
            s->SetAddress(static_cast<uint16_t>(address));
    });
    KeepUsableWhenStale(CBSpSource);
    SetAddressBox(SEIndirizzo, [this] { return Session().Strum(); });
}

// The page's session profile: a 15 ms tick, a failed search always stops, going off line keeps the
// port connected, and checkModel runs as the model check.
TVKTestSession::Profile TFormTalixPCTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.tickMs = 15;
    p.notFoundStops = [] { return true; };
    p.disconnectOnOffline = false;
    p.notOnlineKey = QStringLiteral("ClickOnline");
    p.checkModel = [this] { return checkModel(); };
    return p;
}

// During a search the version is cleared and the model label shows the searching text.
void TFormTalixPCTest1::SearchStarted()
{
    lblVersion->clear();
    lblModel->setText(VKTestSearchingText());
}

void TFormTalixPCTest1::SearchFinished(bool found)
{
    // The model label reports the search result with the framed found or not-found text.
    lblModel->setText(found ? SearchTextSet::Framed().found : SearchTextSet::Framed().notFound);
}

void TFormTalixPCTest1::SearchChecking()
{
    lblModel->clear();
}

// Clears the label only if it still shows the found text, so any text written there since is kept.
void TFormTalixPCTest1::UnitRejected()
{
    if (lblModel->text() == SearchTextSet::Framed().found)
        lblModel->clear();
}

TFormTalixPCTest1::~TFormTalixPCTest1()
{
    // Goes off line before anything is torn down, then cuts every connection from children, the
    // session and qApp to this page so no signal reaches it while it is destroyed.
    GoOffLine();
    for (QObject *c : findChildren<QObject *>())
        QObject::disconnect(c, nullptr, this, nullptr);
    QObject::disconnect(&Session(), nullptr, this, nullptr);
    // The focus watch of the copy actions: children go before QObject would drop it.
    if (qApp)
        QObject::disconnect(qApp, nullptr, this, nullptr);
    if (FormTalixPCTest1 == this)
        FormTalixPCTest1 = nullptr;
}

void TFormTalixPCTest1::buildForm()
{
    const TVKZonePageConfig &cfg = m_config;
    const auto text = [](const char *t) { return QString::fromLatin1(t); };
    // The outer layout stacks the top panel, the hidden set-point panel and the body.
    auto *outer = new QVBoxLayout(this);
    // The handles of the option panels stand at the right edge, beside the page face.
    outer->setContentsMargins(4, 4, 4 + VKSlidePanels::HandleWidth, 4);

    // ---- top panel ----
    pnlTop = named(new QFrame(this), "pnlTop");
    static_cast<QFrame *>(pnlTop)->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(pnlTop);
    auto *left = new QVBoxLayout;
    auto *onRow = new QHBoxLayout;
    // The on-line button and the scanner share the first row of the left column.
    GBOnLine->setMinimumSize(90, 34);
    scanner->setInterval(100);
    onRow->addWidget(GBOnLine);
    onRow->addWidget(scanner);
    left->addLayout(onRow);
    left->addWidget(new QLabel(QStringLiteral("Connect to:"), pnlTop));
    CBSpSource = named(new QComboBox(pnlTop), "CBSpSource");
    // Connection source choices in fixed order: index 0 "Prog. Port.", index 1 "MB Slave".
    CBSpSource->addItems({QStringLiteral("Prog. Port."), QStringLiteral("MB Slave")});
    CBSpSource->setCurrentIndex(0);
    left->addWidget(CBSpSource);
    // The unit's slave address the search and the thread use, as on the other families' pages.
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("Address:"), pnlTop));
    SEIndirizzo = named(new TVKAddressSpin(pnlTop), "SEIndirizzo");
    // The address spin starts from the instrument's current ID when the session has an instrument.
    if (TVKStrumMBus *s = Session().Strum())
        SEIndirizzo->setValue(s->ID);
    addressRow->addWidget(SEIndirizzo);
    left->addLayout(addressRow);
    // The column is as wide as its controls: the line takes lines there, not width.
    SetLinkLineLines(4);
    left->addWidget(lblLink);
    // Only pages configured with the PN model texts show the model name in large bold type under
    // the link line.
    if (m_config.modelTexts == ModelTexts::PN) {
        lblTalixPN = named(new QLabel(ZoneModelName(m_config.modelKey), pnlTop), "lblTalixPN");
        QFont f = lblTalixPN->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.4);
        lblTalixPN->setFont(f);
        left->addWidget(lblTalixPN);
    }
    left->addStretch(1);
    top->addLayout(left);

    auto *info = new QGridLayout;
    info->setHorizontalSpacing(14);
    lblInfo = named(new QLabel(QStringLiteral("Information"), pnlTop), "lblInfo");
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    lblModel = named(new QLabel(QStringLiteral("Model : "), pnlTop), "lblModel");
    lblModel->setTextFormat(Qt::RichText);
    lblModel->setMinimumWidth(200);
    lblVersion = named(new QLabel(QStringLiteral("Ver: "), pnlTop), "lblVersion");
    auto *idBox = new QVBoxLayout;
    idBox->addWidget(lblInfo);
    idBox->addWidget(lblModel);
    idBox->addWidget(lblVersion);
    lblSecurity->setText(QStringLiteral("Security Level:"));
    lblSecurity->setCursor(Qt::PointingHandCursor);
    // The security label is shown only where the configuration uses access levels.
    lblSecurity->setVisible(m_config.accessLevels);
    idBox->addWidget(lblSecurity);
    idBox->addStretch(1);
    // The unit's information takes column 0 of the info grid over two rows; modules, short
    // circuit, inputs and set-point source take columns 1 to 4.
    info->addLayout(idBox, 0, 0, 2, 1);

    auto *mods = new QVBoxLayout;
    mods->addWidget(new QLabel(QStringLiteral("Outputs modules"), pnlTop));
    lblModOut1 = html(pnlTop, "lblModOut1");
    lblModOut2 = html(pnlTop, "lblModOut2");
    lblModOut3 = html(pnlTop, "lblModOut3");
    // One rich-text label per output module, filled from the view's three module texts.
    for (QLabel *l : {lblModOut1, lblModOut2, lblModOut3}) {
        l->setMinimumWidth(170);
        mods->addWidget(l);
    }
    mods->addStretch(1);
    info->addLayout(mods, 0, 1, 2, 1);

    auto *sc = new QVBoxLayout;
    sc->addWidget(new QLabel(QStringLiteral("Short Circuit"), pnlTop));
    // One red short-circuit light per module, in the modules' order.
    ldSSSts_1 = led(pnlTop, "ldSSSts_1", QString(), QColor(255, 0, 0));
    ldSSSts_2 = led(pnlTop, "ldSSSts_2", QString(), QColor(255, 0, 0));
    ldSSSts_3 = led(pnlTop, "ldSSSts_3", QString(), QColor(255, 0, 0));
    for (VKSignalLed *l : {ldSSSts_1, ldSSSts_2, ldSSSts_3})
        sc->addWidget(l);
    sc->addStretch(1);
    info->addLayout(sc, 0, 2, 2, 1);

    auto *di = new QGridLayout;
    di->addWidget(new QLabel(QStringLiteral("Digital input"), pnlTop), 0, 0, 1, 2);
    ldStsDI1 = led(pnlTop, "ldStsDI1");
    ldStsDI2 = led(pnlTop, "ldStsDI2");
    ldStsDI3 = led(pnlTop, "ldStsDI3");
    ldStsDI4 = led(pnlTop, "ldStsDI4");
    lblDI1 = html(pnlTop, "lblDI1");
    lblDI2 = html(pnlTop, "lblDI2");
    lblDI3 = html(pnlTop, "lblDI3");
    lblDI4 = html(pnlTop, "lblDI4");
    const VKSignalLed *dil[] = {ldStsDI1, ldStsDI2, ldStsDI3, ldStsDI4};
    QLabel *dit[] = {lblDI1, lblDI2, lblDI3, lblDI4};
    // Each input row has its light in column 0 and its function label in column 1, from row 1
    // down; row 0 holds the heading.
    for (int n = 0; n < 4; ++n) {
        di->addWidget(const_cast<VKSignalLed *>(dil[n]), n + 1, 0);
        dit[n]->setMinimumWidth(110);
        di->addWidget(dit[n], n + 1, 1);
        // An input the unit's set-up leaves without a function goes on line; the inputs below it
        // keep their places, and the list stays at the top of its column.
        VKKeepRoomWhenHidden(const_cast<VKSignalLed *>(dil[n]));
        VKKeepRoomWhenHidden(dit[n]);
    }
    // The stretch on row 5 keeps the four input rows (1 to 4) packed at the top.
    di->setRowStretch(5, 1);
    info->addLayout(di, 0, 3, 2, 1);

    auto *sp = new QVBoxLayout;
    sp->addWidget(new QLabel(QStringLiteral("Source SP"), pnlTop));
    ldStsSpOnTheFly_KB = led(pnlTop, "ldStsSpOnTheFly_KB", QStringLiteral("KB"));
    ldStsSpOnTheFly_USB = led(pnlTop, "ldStsSpOnTheFly_USB", QStringLiteral("Prog Port"));
    ldStsSpOnTheFly_SLV = led(pnlTop, "ldStsSpOnTheFly_SLV", QStringLiteral("MB Slave"));
    ldStsSpOnTheFly_SRV = led(pnlTop, "ldStsSpOnTheFly_SRV", QStringLiteral("MB Master"));
    for (VKSignalLed *l : {ldStsSpOnTheFly_KB, ldStsSpOnTheFly_USB, ldStsSpOnTheFly_SLV, ldStsSpOnTheFly_SRV})
        sp->addWidget(l);
    sp->addStretch(1);
    info->addLayout(sp, 0, 4, 2, 1);
    top->addLayout(info, 1);
    outer->addWidget(pnlTop);

    // ---- body: grid and power panel on the left, option panels on the right ----
    auto *body = new QHBoxLayout;
    auto *gridCol = new QVBoxLayout;
    // The zone grid shows m_logic's model with eight columns, the first 30 px wide.
    SGTabel = gridView(this, "SGTabel", &m_logic.SGTabel(), {30, 64, 64, 64, 64, 64, 64, 68});
    SGTabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridCol->addWidget(SGTabel, 1);
    // The second grid exists only when the logic provides one; its minimum height of 20 × 9 + 30 =
    // 210 px holds nine 20 px rows and the header.
    if (TVKZoneGridModel *lim = m_logic.SGTabelAlm()) {
        SGTabelAlm = gridView(this, "SGTabelAlm", lim, {30, 64, 64, 64, 64, 64, 64});
        SGTabelAlm->setMinimumHeight(20 * 9 + 30);
        gridCol->addWidget(SGTabelAlm);
    }
    auto *below = new QHBoxLayout;
    CBSetup = named(new QCheckBox(QStringLiteral("Set PW Load"), this), "CBSetup");
    HotSpotImage = named(new TVKHotSpotImage(this), "HotSpotImage");
    HotSpotImage->ShowModel(ZoneModelName(m_config.modelKey));
    below->addWidget(CBSetup, 0, Qt::AlignTop);
    below->addWidget(HotSpotImage);
    below->addStretch(1);
    gridCol->addLayout(below);
    body->addLayout(gridCol);

    SPPowerLimit = named(new QGroupBox(QStringLiteral("Power Limit"), this), "SPPowerLimit");
    auto *pw = new QVBoxLayout(SPPowerLimit);
    auto *plRow = new QHBoxLayout;
    // The power limit spin is tagged with its register and shows one decimal; its unit label is
    // rewritten each tick from the view.
    SEPowerLimit = spin(SPPowerLimit, "SEPowerLimit", RegPowerLimit, 1);
    lblUMPowerLimit = html(SPPowerLimit, "lblUMPowerLimit");
    lblUMPowerLimit->setText(QStringLiteral("kW"));
    plRow->addWidget(SEPowerLimit);
    plRow->addWidget(lblUMPowerLimit);
    pw->addLayout(plRow);
    pw->addWidget(new QLabel(QStringLiteral("Total Power"), SPPowerLimit));
    AGTotPower = named(new VKGauge(SPPowerLimit), "AGTotPower");
    AGTotPower->setMaxText(QStringLiteral("0"));
    pw->addWidget(AGTotPower);
    auto *lv = new QHBoxLayout;
    lv->addWidget(new QLabel(QStringLiteral("Line V"), SPPowerLimit));
    txtMisVoltage = readOnly(SPPowerLimit, "txtMisVoltage", RegLineVoltage);
    lv->addWidget(txtMisVoltage);
    lv->addWidget(new QLabel(QStringLiteral("V"), SPPowerLimit));
    pw->addLayout(lv);
    pnlLoadVoltage = named(new QWidget(SPPowerLimit), "pnlLoadVoltage");
    auto *ld = new QHBoxLayout(pnlLoadVoltage);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(new QLabel(QStringLiteral("Load V"), pnlLoadVoltage));
    // The load voltage spin's maximum comes from the configuration; its panel is shown or hidden
    // by the view.
    SELoadVoltage = spin(pnlLoadVoltage, "SELoadVoltage", RegLoadVoltage, 0, cfg.loadVoltageMax);
    ld->addWidget(SELoadVoltage);
    pw->addWidget(pnlLoadVoltage);
    pw->addStretch(1);
    body->addWidget(SPPowerLimit, 0, Qt::AlignTop);

    // ---- option panels ----
    PTOptions = named(new VKSlidePanels(this), "PTOptions");
    PTOptions->setLockText(QStringLiteral("Lock"));
    QVBoxLayout *v = nullptr;

    // v is reassigned by each optionPanel call, so each block below fills the panel just made.
    TPSetup = optionPanel(PTOptions, "TPSetup", QStringLiteral("SETUP"), &TBSetupEdit, &TBSetupDone, "TBSetupEdit",
                          "TBSetupDone", &v);
    {
        auto *g = new QGridLayout;
        g->addWidget(new QLabel(QStringLiteral("Digital input"), TPSetup), 0, 0, 1, 3);
        // Four input-function combos tagged with consecutive registers from RegDIFunction1; the
        // first three also get a fixed-power spin (0 to 100, one decimal) that stays hidden until
        // applyView shows it.
        QComboBox **cbs[] = {&CBDI1, &CBDI2, &CBDI3, &CBDI4};
        VKBoundSpinEdit **fps[] = {&SEFixPower1, &SEFixPower2, &SEFixPower3};
        const char *cbNames[] = {"CBDI1", "CBDI2", "CBDI3", "CBDI4"};
        const char *fpNames[] = {"SEFixPower1", "SEFixPower2", "SEFixPower3"};
        for (int n = 0; n < 4; ++n) {
            g->addWidget(new QLabel(QString::number(n + 1), TPSetup), n + 1, 0);
            *cbs[n] = combo(TPSetup, cbNames[n], RegDIFunction1 + n);
            g->addWidget(*cbs[n], n + 1, 1);
            if (n < 3) {
                *fps[n] = spin(TPSetup, fpNames[n], RegFixPower1 + n, 1, 100);
                (*fps[n])->hide();
                g->addWidget(*fps[n], n + 1, 2);
                auto *pc = new QLabel(QStringLiteral("%"), TPSetup);
                pc->setObjectName(QStringLiteral("lblFixPower%1").arg(n + 1));
                g->addWidget(pc, n + 1, 3);
            }
        }
        v->addLayout(g);
        auto *f = new QFormLayout;
        // Set-point source combo; a different widget from CBSpSource in the top panel.
        CBSpSouce = combo(TPSetup, "CBSpSouce", RegSpSource);
        f->addRow(QStringLiteral("Source Set Point (SP %)"), CBSpSouce);
        // The zone count is capped at the configured zones here; OnLineChanged sets the cap to the
        // parameter's maximum once on line.
        SENumOfZone = spin(TPSetup, "SENumOfZone", VKTalixPC_RegZoneCount, 0, m_config.zones);
        f->addRow(QStringLiteral("Number of Zone"), SENumOfZone);
        auto *doRow = new QHBoxLayout;
        VrUserLed1 = led(TPSetup, "VrUserLed1");
        CBDO1 = combo(TPSetup, "CBDO1", RegDO1Function);
        doRow->addWidget(VrUserLed1);
        doRow->addWidget(CBDO1, 1);
        f->addRow(QStringLiteral("Digital Output 1"), doRow);
        v->addLayout(f);
        v->addStretch(1);
    }

    TPMBSlave = optionPanel(PTOptions, "TPMBSlave", QStringLiteral("MODBUS Slave"), &TBMBSlaveEdit, &TBMBSlaveDone,
                            "TBMBSlaveEdit", "TBMBSlaveDone", &v);
    {
        auto *f = new QFormLayout;
        // 0 can be typed: it is refused with the address message when entered, not turned into 1.
        SEMbSlaveAdd = spin(TPMBSlave, "SEMbSlaveAdd", RegSlaveAddress, 0, 255);
        SEMbSlaveBaud = combo(TPMBSlave, "SEMbSlaveBaud", RegSlaveBaud);
        SEMbSlaveParity = combo(TPMBSlave, "SEMbSlaveParity", RegSlaveParity);
        SEMbSlaveTable = combo(TPMBSlave, "SEMbSlaveTable", RegSlaveTable);
        f->addRow(QStringLiteral("Address:"), SEMbSlaveAdd);
        f->addRow(QStringLiteral("Baudrate:"), SEMbSlaveBaud);
        f->addRow(QStringLiteral("Parity:"), SEMbSlaveParity);
        f->addRow(QStringLiteral("Modbus Table:"), SEMbSlaveTable);
        v->addLayout(f);
        // The bus configuration button exists only when configured; otherwise it stays null and
        // enableIf skips it.
        if (m_config.busConfiguration) {
            TBConfFielbus = toolButton(TPMBSlave, "TBConfFielbus", QStringLiteral("Bus Configuration"));
            v->addWidget(TBConfFielbus);
        }
        v->addStretch(1);
    }

    TPModbusMastar = optionPanel(PTOptions, "TPModbusMastar", QStringLiteral("MODBUS Master"), &TBMBMasterEdit,
                                 &TBMBMasterDone, "TBMBMasterEdit", "TBMBMasterDone", &v);
    {
        // The master grid shows m_logic's master model with the configuration's column widths.
        SGMBMaster = gridView(TPModbusMastar, "SGMBMaster", &m_logic.SGMBMaster(),
                              cfg.masterWidths);
        SGMBMaster->setMinimumHeight(220);
        v->addWidget(SGMBMaster, 1);
        auto *f = new QFormLayout;
        SEMbMasterBaud = combo(TPModbusMastar, "SEMbMasterBaud", RegMasterBaud);
        SEMbMasterParity = combo(TPModbusMastar, "SEMbMasterParity", RegMasterParity);
        // Master constant spin of 1 to 255, created hidden together with its label.
        SEMbMasteSpConst = spin(TPModbusMastar, "SEMbMasteSpConst", RegMasterConst, 0, 255);
        SEMbMasteSpConst->setMinimum(1);
        lblMasteSpConst = named(new QLabel(QStringLiteral("Address:"), TPModbusMastar), "lblMasteSpConst");
        f->addRow(QStringLiteral("Baudrate:"), SEMbMasterBaud);
        f->addRow(QStringLiteral("Parity:"), SEMbMasterParity);
        f->addRow(lblMasteSpConst, SEMbMasteSpConst);
        SEMbMasteSpConst->hide();
        lblMasteSpConst->hide();
        v->addLayout(f);
    }

    TPExpert = optionPanel(PTOptions, "TPExpert", QStringLiteral("Expert"), &TBExpertEdit, &TBExpertDone,
                           "TBExpertEdit", "TBExpertDone", &v);
    {
        // Slave and master enable check boxes, each tagged with its register.
        auto *rs = new QGroupBox(QStringLiteral("RS485 Options"), TPExpert);
        auto *rv = new QVBoxLayout(rs);
        SEMbSlaveEnab = named(new QCheckBox(QStringLiteral("Enable Slave"), rs), "SEMbSlaveEnab", RegSlaveEnable);
        SEMbMasterEnab = named(new QCheckBox(QStringLiteral("Enable Master"), rs), "SEMbMasterEnab", RegMasterEnable);
        rv->addWidget(SEMbSlaveEnab);
        rv->addWidget(SEMbMasterEnab);
        v->addWidget(rs);
        auto *co = new QGroupBox(QStringLiteral("Control  Options"), TPExpert);
        auto *f = new QFormLayout(co);
        CBCompType = combo(co, "CBCompType", RegCompType);
        SECtrlKComp = spin(co, "SECtrlKComp", RegKCompensation, 1);
        SECtrlFilterI = spin(co, "SECtrlFilterI", RegFilterI, 0, 10);
        SECtrlKLim = spin(co, "SECtrlKLim", RegKLimit, 1);
        CBCtrlType = combo(co, "CBCtrlType", RegControlType);
        SECtrlCty1 = spin(co, "SECtrlCty1", RegCycleTime, 2);
        f->addRow(QStringLiteral("Comp. Type"), CBCompType);
        f->addRow(QStringLiteral("K Compens:"), SECtrlKComp);
        f->addRow(QStringLiteral("Filter I"), SECtrlFilterI);
        f->addRow(QStringLiteral("K Limit:"), SECtrlKLim);
        f->addRow(QStringLiteral("Control Type:"), CBCtrlType);
        f->addRow(QStringLiteral("t cycle"), SECtrlCty1);
        // Phase-combo configurations get phase and load connection combos, and K compensation
        // starts disabled; the others get a sync mode combo instead. The combos not made stay
        // null, and every helper that touches them skips null.
        if (cfg.phaseCombos) {
            CBCtrlPhase = combo(co, "CBCtrlPhase", RegPhase);
            CBLoadConn = combo(co, "CBLoadConn", RegLoadConnection);
            f->addRow(QStringLiteral("Phase:"), CBCtrlPhase);
            f->addRow(QStringLiteral("Load Conn.:"), CBLoadConn);
            SECtrlKComp->setEnabled(false);
        } else {
            CBCtrlSyncMode = combo(co, "CBCtrlSyncMode", RegSyncMode);
            f->addRow(QStringLiteral("Sync Mode:"), CBCtrlSyncMode);
        }
        CBCOmpDistr = combo(co, "CBCOmpDistr", RegCompDistribution);
        f->addRow(QStringLiteral("Comp. Distr.:"), CBCOmpDistr);
        v->addWidget(co);
        // The mode buttons are made but their panel starts hidden.
        pnlMode = named(new QGroupBox(QStringLiteral("Mode"), TPExpert), "pnlMode");
        auto *mh = new QHBoxLayout(pnlMode);
        btnOptr = named(new QPushButton(QStringLiteral("Operative Mode"), pnlMode), "btnOptr");
        btnConfig = named(new QPushButton(QStringLiteral("Config Mode"), pnlMode), "btnConfig");
        btnCalib = named(new QPushButton(QStringLiteral("Calib Mode"), pnlMode), "btnCalib");
        for (QPushButton *b : {btnOptr, btnConfig, btnCalib})
            mh->addWidget(b);
        pnlMode->hide();
        v->addWidget(pnlMode);
        auto *in = new QGroupBox(QStringLiteral("Info"), TPExpert);
        auto *fi = new QFormLayout(in);
        // Decimal-point displays of the three groups, read only.
        AEDpGrp1 = readOnly(in, "AEDpGrp1", RegDecPointGrp1);
        AEDpGrp2 = readOnly(in, "AEDpGrp2", RegDecPointGrp2);
        AEDpGrp3 = readOnly(in, "AEDpGrp3", RegDecPointGrp3);
        fi->addRow(QStringLiteral("Dec Point Grp1:"), AEDpGrp1);
        fi->addRow(QStringLiteral("Dec Point Grp2:"), AEDpGrp2);
        fi->addRow(QStringLiteral("Dec Point Grp3:"), AEDpGrp3);
        v->addWidget(in);
        auto *df = new QGroupBox(QStringLiteral("Default"), TPExpert);
        auto *dh = new QHBoxLayout(df);
        // Each default button carries its register as its tag.
        btnDefRT = named(new QPushButton(QStringLiteral("Default RT"), df), "btnDefRT", RegDefaultRT);
        btnDefConf = named(new QPushButton(QStringLiteral("Default Config"), df), "btnDefConf", RegDefaultConfig);
        btnDefCalib = named(new QPushButton(QStringLiteral("Default Calib"), df), "btnDefCalib", RegDefaultCalib);
        for (QPushButton *b : {btnDefRT, btnDefConf, btnDefCalib})
            dh->addWidget(b);
        v->addWidget(df);
        v->addStretch(1);
    }

    TPCalibration = optionPanel(PTOptions, "TPCalibration", QStringLiteral("Calibration"), &TBCalibEdit,
                                &TBCalibDone, "TBCalibEdit", "TBCalibDone", &v);
    {
        auto *vg = new QGroupBox(QStringLiteral("VOLTAGE"), TPCalibration);
        auto *f = new QFormLayout(vg);
        txtCalVoltLive = readOnly(vg, "txtCalVoltLive", RegCalVoltLive);
        // The hex label is tagged with the same register as the live voltage field.
        lblCalVoltLiveHex = named(new QLabel(vg), "lblCalVoltLiveHex", RegCalVoltLive);
        auto *liveRow = new QHBoxLayout;
        liveRow->addWidget(txtCalVoltLive);
        liveRow->addWidget(lblCalVoltLiveHex);
        f->addRow(QStringLiteral("Live"), liveRow);
        txtCalVoltStored = readOnly(vg, "txtCalVoltStored", RegCalVoltStored);
        f->addRow(QStringLiteral("Stored"), txtCalVoltStored);
        SECalRealValue = spin(vg, "SECalRealValue", RegCalRealVoltage, 0, 999);
        f->addRow(QStringLiteral("Real Value (V)"), SECalRealValue);
        // The calibrate button is tagged with the stored-voltage register.
        SendVCal = named(new QPushButton(QStringLiteral("Calibrate"), vg), "SendVCal", RegCalVoltStored);
        f->addRow(QString(), SendVCal);
        v->addWidget(vg);
        auto *cg = new QGroupBox(QStringLiteral("CALIBRATION CHANNEL SELECTION"), TPCalibration);
        auto *cv = new QVBoxLayout(cg);
        auto *ch = new QFormLayout;
        // Channel combo shared by the three groups.
        CBChSelection = combo(cg, "CBChSelection", RegChannelSelection);
        // Its entries change with the group chosen; its width does not.
        CBChSelection->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        CBChSelection->setMinimumContentsLength(12);
        ch->addRow(QStringLiteral("Channel"), CBChSelection);
        cv->addLayout(ch);
        auto *rr = new QHBoxLayout;
        // Group radio buttons tagged 1 to 3, captions from the configuration.
        RBCalGrp1_8 = named(new QRadioButton(text(cfg.calGroupCaptions[0]), cg),
                            "RBCalGrp1_8", 1);
        AdvOfficeRadioButton1 = named(
            new QRadioButton(text(cfg.calGroupCaptions[1]), cg), "AdvOfficeRadioButton1", 2);
        AdvOfficeRadioButton2 = named(
            new QRadioButton(text(cfg.calGroupCaptions[2]), cg), "AdvOfficeRadioButton2", 3);
        for (QRadioButton *b : {RBCalGrp1_8, AdvOfficeRadioButton1, AdvOfficeRadioButton2})
            rr->addWidget(b);
        cv->addLayout(rr);
        // One row per channel group: where to store each widget pointer, its object name and
        // register tag, so the loop below builds three identical panels.
        struct Group {
            QGroupBox **panel; const char *name; QString title;
            QLineEdit **low; const char *lowName; int lowReg;
            QLineEdit **high; const char *highName; int highReg;
            QPushButton **bLow; const char *bLowName; QPushButton **bHigh; const char *bHighName;
            VKBoundSpinEdit **act; const char *actName; int actReg;
        };
        const Group groups[] = {
            {&pnlCh1_8, "pnlCh1_8", text(cfg.calPanelTitles[0]),
             &txtRowLow_1_8, "txtRowLow_1_8", RegCalLow1_8, &txtRowHigh_1_8, "txtRowHigh_1_8", RegCalHigh1_8,
             &btnCalLow1_8, "btnCalLow1_8", &btnCalHigh1_8, "btnCalHigh1_8", &SECalActA_1_8, "SECalActA_1_8", RegCalActA1_8},
            {&pnlCh9_16, "pnlCh9_16", text(cfg.calPanelTitles[1]),
             &txtRowLow_9_16, "txtRowLow_9_16", RegCalLow9_16, &txtRowHigh_9_16, "txtRowHigh_9_16", RegCalHigh9_16,
             &btnCalLow9_16, "btnCalLow9_16", &btnCalHigh9_16, "btnCalHigh9_16", &SECalActA_9_16, "SECalActA_9_16", RegCalActA9_16},
            {&pnlCh17_24, "pnlCh17_24", text(cfg.calPanelTitles[2]),
             &txtRowLow_17_24, "txtRowLow_17_24", RegCalLow17_24, &txtRowHigh_17_24, "txtRowHigh_17_24", RegCalHigh17_24,
             &btnCalLow17_24, "btnCalLow17_24", &btnCalHigh17_24, "btnCalHigh17_24", &SECalActA_17_24, "SECalActA_17_24", RegCalActA17_24},
        };
        // The three group panels go in cell 0,0 of one grid, so they overlap in a single place.
        auto *groupPlace = new QGridLayout;
        groupPlace->setContentsMargins(0, 0, 0, 0);
        for (const Group &gr : groups) {
            *gr.panel = named(new QGroupBox(gr.title, cg), gr.name);
            // Each panel: Row Low and Row High with their calibrate buttons, and an actual current
            // spin of 0 to 999 with one decimal.
            auto *gl = new QGridLayout(*gr.panel);
            *gr.low = readOnly(*gr.panel, gr.lowName, gr.lowReg);
            *gr.high = readOnly(*gr.panel, gr.highName, gr.highReg);
            *gr.bLow = named(new QPushButton(QStringLiteral("Calibrate"), *gr.panel), gr.bLowName, gr.lowReg);
            *gr.bHigh = named(new QPushButton(QStringLiteral("Calibrate"), *gr.panel), gr.bHighName, gr.highReg);
            *gr.act = spin(*gr.panel, gr.actName, gr.actReg, 1, 999);
            gl->addWidget(new QLabel(QStringLiteral("Row Low"), *gr.panel), 0, 0);
            gl->addWidget(*gr.low, 0, 1);
            gl->addWidget(*gr.bLow, 0, 2);
            gl->addWidget(new QLabel(QStringLiteral("Row High"), *gr.panel), 1, 0);
            gl->addWidget(*gr.high, 1, 1);
            gl->addWidget(*gr.bHigh, 1, 2);
            gl->addWidget(new QLabel(QStringLiteral("Actual Real Value (A)"), *gr.panel), 2, 0);
            gl->addWidget(*gr.act, 2, 1);
            (*gr.panel)->hide();
            // One group's panel shows at a time, all in one place that keeps the room of the
            // largest before any shows: choosing a group grows nothing, so the option panel (which
            // opens as wide as its contents) does not move under the pointer.
            VKKeepRoomWhenHidden(*gr.panel);
            groupPlace->addWidget(*gr.panel, 0, 0);
        }
        cv->addLayout(groupPlace);
        v->addWidget(cg);
        v->addStretch(1);
    }

    // The DEMO panel has no edit or done buttons; its controls use the same registers as the
    // expert control options.
    TPDemo = optionPanel(PTOptions, "TPDemo", QStringLiteral("DEMO"), nullptr, nullptr, nullptr, nullptr, &v);
    {
        auto *f = new QFormLayout;
        CBDemoCompType = combo(TPDemo, "CBDemoCompType", RegCompType);
        SEDemoKComp = spin(TPDemo, "SEDemoKComp", RegKCompensation, 1);
        SEDemoFilterI = spin(TPDemo, "SEDemoFilterI", RegFilterI, 0, 10);
        SEDemoKLim = spin(TPDemo, "SEDemoKLim", RegKLimit, 1);
        CBDemoType = combo(TPDemo, "CBDemoType", RegControlType);
        SEDemoCty1 = spin(TPDemo, "SEDemoCty1", RegCycleTime, 2);
        f->addRow(QStringLiteral("Comp. Type"), CBDemoCompType);
        f->addRow(QStringLiteral("K Compens:"), SEDemoKComp);
        f->addRow(QStringLiteral("Filter I"), SEDemoFilterI);
        f->addRow(QStringLiteral("K Limit:"), SEDemoKLim);
        f->addRow(QStringLiteral("Control Type:"), CBDemoType);
        f->addRow(QStringLiteral("t cycle"), SEDemoCty1);
        // The compensation check box exists only when configured; applyView ticks it whenever the
        // compensation type is not 0.
        if (cfg.demoEnableComp) {
            CBDEMOEnabComp = named(new QCheckBox(QStringLiteral("Enable Comp"), TPDemo), "CBDEMOEnabComp", RegCompType);
            f->addRow(QString(), CBDEMOEnabComp);
        }
        v->addLayout(f);
        v->addStretch(1);
    }

    // Panels go in at indexes 0 to 5: SETUP, MODBUS Slave, MODBUS Master, Expert, Calibration,
    // DEMO; RefreshComponentAccessLevel puts Expert back at index 3.
    for (QWidget *panel : {TPSetup, TPMBSlave, TPModbusMastar, TPExpert, TPCalibration, TPDemo})
        PTOptions->addItem(panel, panel->windowTitle());
    connect(PTOptions, &VKSlidePanels::slidIn, this, &TFormTalixPCTest1::PTOptionsTabSlideIn);
    // Locking the panels re-runs TPxxxLock; unlocking changes nothing here.
    connect(PTOptions, &VKSlidePanels::lockChanged, this, [this](int, bool locked) {
        if (locked)
            TPxxxLock();
    });
    // The stretch keeps the grid column and the power panel at the left.
    body->addStretch(1);
    outer->addLayout(body, 1);
    // Below the top panel: the on-line button, the scanner and the unit's status stay in sight.
    PTOptions->setTopAnchor(pnlTop);

    // ---- hidden panels ----
    SP_SPMan = named(new QFrame(this), "SP_SPMan");
    // Set-point management bar: Prog Port and Remote are checkable and applyView keeps one of them
    // checked.
    SP_SPMan->setFrameShape(QFrame::Box);
    {
        auto *h = new QHBoxLayout(SP_SPMan);
        h->addWidget(new QLabel(QStringLiteral("SP Manage"), SP_SPMan));
        MBtnUSB = named(new QPushButton(QStringLiteral("Prog Port"), SP_SPMan), "MBtnUSB");
        MBtnRemote = named(new QPushButton(QStringLiteral("Remote"), SP_SPMan), "MBtnRemote");
        MBtnSPManClose = named(new QPushButton(LNG_Text(QStringLiteral("TEST_ZONE"), QStringLiteral("Close"), QStringLiteral("Close")), SP_SPMan), "MBtnSPManClose");
        MBtnUSB->setCheckable(true);
        MBtnRemote->setCheckable(true);
        for (QPushButton *b : {MBtnUSB, MBtnRemote, MBtnSPManClose})
            h->addWidget(b);
    }
    SP_SPMan->hide();
    // Inserted at index 1 of the outer layout, right under the top panel, and starts hidden.
    outer->insertWidget(1, SP_SPMan);
    // The unit's edit-mode notice stands in the top panel, in room kept for it below the unit's
    // information (the on-line column is taller): the grid and the power panel stay where they
    // are when the unit goes in and out of its edit mode.
    SPSetupMode = named(new QFrame(pnlTop), "SPSetupMode");
    // The edit-mode notice has a red bold heading and a Yes button.
    SPSetupMode->setFrameShape(QFrame::Box);
    {
        auto *h = new QHBoxLayout(SPSetupMode);
        auto *a = new QLabel(QStringLiteral("Edit configuration mode Active"), SPSetupMode);
        a->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold"));
        h->addWidget(a);
        h->addWidget(new QLabel(QStringLiteral("Go to normal mode?"), SPSetupMode));
        btnSetupModeYes = named(new QPushButton(QStringLiteral("Yes"), SPSetupMode), "btnSetupModeYes");
        h->addWidget(btnSetupModeYes);
        h->addStretch(1);
    }
    {
        QSizePolicy keep = SPSetupMode->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        SPSetupMode->setSizePolicy(keep);
    }
    SPSetupMode->hide();
    // Row 2 of the info grid, under the information columns and across all five of them.
    info->addWidget(SPSetupMode, 2, 0, 1, 5);

    // Ticking "Set PW Load" runs CBSetupClick.
    connect(CBSetup, &QCheckBox::toggled, this, &TFormTalixPCTest1::CBSetupClick);
}

void TFormTalixPCTest1::formCreate()
{
    // Access level
    if (m_config.accessLevels)
        lblSecurity->setText(VKFormSecurity().GetStringLevel());
    // Picture of the page, from the settings
    const QString image = VKGetIniValue(QStringLiteral("CUSTOMER"), QStringLiteral("TalixPCTestImage"));
    // A picture named in the settings is loaded from the application path; if it cannot be loaded
    // the drawn picture stays.
    if (!image.isEmpty())
        HotSpotImage->LoadPicture(VKApplicationPath + image);
    // Log settings; the set point starts from the programming port
    m_logic.ReadLogSettings();
    // The set-point source starts at 0, the programming port.
    m_logic.SP_Source = 0;
    // The grids start with every zone row
    m_logic.SGTabel().SetZoneRows(m_config.zones);
    // The zone and master grids start with a row for each configured zone.
    m_logic.SGMBMaster().SetZoneRows(m_config.zones);
    // Combos filled from their value lists
    TVKRecipes *rec = Session().Recipe();
    const QString tab = rec ? rec->TabName : QString();
    // Each combo's "Tag" names a parameter: its entries come from the language lists under the
    // recipe's tab, keyed by the parameter's NumPar, or by the tag number when the session has no
    // such parameter.
    const auto fill = [&](QComboBox *c) {
        if (!c)
            return;
        const int tag = c->property("Tag").toInt();
        const TVKValue *p = Session().Par(tag);
        // Signals are blocked so clearing and refilling does not fire the combo's handlers; null
        // combos of the other configuration are skipped.
        QSignalBlocker b(c);
        c->clear();
        c->addItems(LNG_GetStringItems(tab, p ? p->NumPar : QString::number(tag)));
    };
    for (QComboBox *c : {CBDI1, CBDI2, CBDI3, CBDI4, CBDO1, CBSpSouce, SEMbSlaveBaud, SEMbSlaveParity, SEMbSlaveTable,
                         SEMbMasterBaud, SEMbMasterParity, CBCompType, CBDemoCompType, CBCtrlType, CBCtrlSyncMode,
                         CBCOmpDistr, CBDemoType, CBCtrlPhase, CBLoadConn})
        fill(c);
    // The expert and demo panels are not offered here
    for (QWidget *p : {TPExpert, TPDemo}) {
        // Expert and DEMO leave the panel strip at the start; RefreshComponentAccessLevel can put
        // them back.
        const int i = PTOptions->indexOf(p);
        if (i >= 0) {
            PTOptions->removeItem(i);
            p->hide();
        }
    }
    // The panels open as wide as their contents
    for (QWidget *p : {TPSetup, TPMBSlave, TPModbusMastar, TPExpert, TPCalibration, TPDemo})
        PTOptions->setItemFitsContents(p, 20);
    // The body widgets go beneath their siblings, so the option panels are drawn over them.
    TPxxxLock();
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TFormTalixPCTest1::showEvent(QShowEvent *e)
{
    // Base show handling first, then the access-level refresh.
    QWidget::showEvent(e);
    FormShow();
}

void TFormTalixPCTest1::FormShow()
{
    // A forced refresh on each show rewrites the security label and the panel set.
    if (m_config.accessLevels)
        RefreshComponentAccessLevel(true);
}

void TFormTalixPCTest1::RefreshComponentAccessLevel(bool iRefresh)
{
    // Nothing to do on pages without access levels.
    if (!m_config.accessLevels)
        return;
    const int level = VKFormSecurity().Recipe().SecurityActualLevel();
    // The previous level is read before the logic call, which may update it, so the label test
    // below compares against the level shown before.
    const int old = m_logic.OldSecurityLevel;
    const auto change = m_logic.RefreshComponentAccessLevel(level, iRefresh);
    // The label is rewritten only when the level changed or the refresh is forced.
    if (level != old || iRefresh)
        lblSecurity->setText(VKFormSecurity().GetStringLevel());
    // The logic decides whether Expert and DEMO go or come back; with no change the panels stay as
    // they are.
    if (change == TVKTalixPCPage::PanelChange::Remove) {
        for (QWidget *p : {TPExpert, TPDemo}) {
            const int i = PTOptions->indexOf(p);
            if (i >= 0) {
                PTOptions->removeItem(i);
                p->hide();
            }
        }
    } else if (change == TVKTalixPCPage::PanelChange::Insert) {
        // Back at their design places: Expert after MODBUS Master, DEMO last.
        if (PTOptions->indexOf(TPExpert) < 0)
            PTOptions->insertItem(std::min(3, PTOptions->count()), TPExpert, TPExpert->windowTitle());
        // DEMO is appended last; each panel is inserted only if missing, so a repeated Insert adds
        // no duplicate.
        if (PTOptions->indexOf(TPDemo) < 0)
            PTOptions->addItem(TPDemo, TPDemo->windowTitle());
    }
}

bool TFormTalixPCTest1::eventFilter(QObject *o, QEvent *e)
{
    // Widgets marked "zoneSpin" take keys only while the logic allows writes; Enter and keys
    // without text, such as arrows, always pass.
    if (e->type() == QEvent::KeyPress && o->property("zoneSpin").toBool()) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // A typed key is eaten when writes are not allowed, so the field never changes.
        if (!enter && !k->text().isEmpty() && !m_logic.WriteAllowed(true))
            return true;
    }
    // A click on any set-point source light runs ldStsSpSelectClick; the event still goes on to
    // the base filter.
    if (e->type() == QEvent::MouseButtonRelease
        && (o == ldStsSpOnTheFly_KB || o == ldStsSpOnTheFly_USB || o == ldStsSpOnTheFly_SLV || o == ldStsSpOnTheFly_SRV))
        ldStsSpSelectClick();
    return TVKTestPageForm::eventFilter(o, e);
}

void TFormTalixPCTest1::lblSecurityClick()
{
    // After the security dialog closes, the access level is refreshed without forcing.
    VKFormSecurity().Execute();
    RefreshComponentAccessLevel(false);
}

void TFormTalixPCTest1::TPxxxLock()
{
    // lower() sends each widget to the bottom of its siblings' stack.
    for (QWidget *w : {static_cast<QWidget *>(CBSetup), SPPowerLimit, static_cast<QWidget *>(HotSpotImage),
                       static_cast<QWidget *>(SGTabel)})
        w->lower();
}

void TFormTalixPCTest1::PTOptionsTabSlideIn(int index)
{
    // An index outside the strip does nothing; a valid panel is slid in and then shown.
    if (QWidget *w = PTOptions->widget(index)) {
        PTOptions->slideIn(index);
        w->show();
    }
}

bool TFormTalixPCTest1::checkModel()
{
    // With OptTALIXUnChkModel set the unit check is skipped; otherwise a failed check refuses
    // going on line, shows the logic's message and returns false.
    if (!OptTALIXUnChkModel) {
        const TVKTalixPCPage::UnitCheck c = m_logic.CheckUnit();
        if (!c.passed) {
            GoOffLineRefused();
            VKShowMsg(c.message, VKclInfo, VKbtOk);
            return false;
        }
    }
    // The mode gates the grid's edits: where the thread does not poll it, it is read now.
    m_logic.ReadModeDirect();
    return true;
}

void TFormTalixPCTest1::PrepareOnLine()
{
    // The address in the spin is set on the instrument before going on line.
    if (TVKStrumMBus *s = Session().Strum())
        s->SetAddress(static_cast<uint16_t>(SEIndirizzo->value()));
}

void TFormTalixPCTest1::OnLineChanged(bool on)
{
    // Off line whatever freed the thread: the PC and PN pages share one, so the other page going
    // off line may have freed it already.
    const bool was = m_shownOnLine;
    m_shownOnLine = on;
    // Going off line disables the setup edit and done buttons only if the page had been shown on
    // line.
    if (!on) {
        if (was) {
            TBSetupEdit->setEnabled(false);
            TBSetupDone->setEnabled(false);
        }
        return;
    }
    // On line the logic's cycle restarts and the zone count spin takes the maximum of its
    // parameter.
    m_logic.RestartCycle();
    if (const TVKValue *p = Session().Par(VKTalixPC_RegZoneCount))
        SENumOfZone->setMaximum(p->Max);
}

// Records whether a thread existed before going off line; AfterOffLine disables the setup buttons
// only in that case.
void TFormTalixPCTest1::BeforeOffLine() { m_hadThread = Session().ThreadExists(); }

void TFormTalixPCTest1::AfterOffLine()
{
    if (!m_hadThread)
        return;
    TBSetupEdit->setEnabled(false);
    TBSetupDone->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Refresh

int TFormTalixPCTest1::currentRow(QTableView *grid) const
{
    // 1-based current row of a grid: 0 when the grid is null, as SGTabelAlm is on pages without
    // it, or when nothing is current.
    if (!grid)
        return 0;
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void TFormTalixPCTest1::tmrRefreshTimer()
{
    // The first poll counts as done only when the check function is set and returns true.
    Refresh(Session().ThreadExists(), m_firstPollDone && m_firstPollDone());
}

void TFormTalixPCTest1::Refresh(bool threadExists, bool firstPollDone)
{
    // The logic turns the thread state and the two current rows into a view; it is applied only
    // when the view is marked shown.
    const TVKTalixPCView v = m_logic.Tick(threadExists, firstPollDone, currentRow(SGTabel), currentRow(SGTabelAlm));
    if (v.shown)
        applyView(v);
}

namespace {

void setText(QLabel *l, const QString &t)
{
    // The label is set only when its text differs, so an unchanged tick leaves it alone.
    if (l && l->text() != t)
        l->setText(t);
}
// Converts the view's rich text to Qt HTML before setting it.
void setRich(QLabel *l, const QString &t) { setText(l, VKRichText::toQtHtml(t)); }
void setEdit(QLineEdit *e, const QString &t)
{
    // The field is not rewritten while VKWheelPolicy::Editing holds for it, nor when its text is
    // already the same.
    if (e && !VKWheelPolicy::Editing(e) && e->text() != t)
        e->setText(t);
}
void setSpin(VKBoundSpinEdit *s, double v)
{
    // Spin values go through VKWheelPolicy::ShowUnitValue.
    if (s)
        VKWheelPolicy::ShowUnitValue(s, v);
}
void setIndex(QComboBox *c, int i)
{
    // An index past the last entry clears the selection: 5 on a four-entry combo shows -1. Signals
    // are blocked so a refresh is not taken for a user choice.
    if (c && !VKWheelPolicy::Editing(c) && c->currentIndex() != i) {
        QSignalBlocker b(c);
        c->setCurrentIndex(i < c->count() ? i : -1);
    }
}
void setCheck(QCheckBox *c, bool on)
{
    // Same rule as setIndex: not while Editing holds, only on a change, with signals blocked.
    if (c && !VKWheelPolicy::Editing(c) && c->isChecked() != on) {
        QSignalBlocker b(c);
        c->setChecked(on);
    }
}
void enableIf(QWidget *w, bool on)
{
    if (w && w->isEnabled() != on)
        w->setEnabled(on);
}
void showIf(QWidget *w, bool on)
{
    // Visibility is compared relative to the parent, so a closed option panel does not make its
    // children switch every tick.
    if (w && w->isVisibleTo(w->parentWidget()) != on)
        w->setVisible(on);
}

} // namespace

void TFormTalixPCTest1::applyView(const TVKTalixPCView &v)
{
    // Scanner colours come straight from the view each tick.
    scanner->setActiveColour(v.scannerColour);
    scanner->setTransitionColour(v.scannerTransitionColour);
    enableIf(SGTabel, v.gridEnabled);
    enableIf(SGTabelAlm, v.gridEnabled);
    // The optional parts of the view (gauge, load voltage, version, modules, master enable, input
    // functions) are applied only when present; an absent part leaves its widgets as they were.
    if (v.gauge) {
        AGTotPower->setMaximum(v.gauge->maximum);
        AGTotPower->setPosition(v.gauge->position);
        AGTotPower->setMaxText(v.gauge->maxText);
    }
    if (v.loadVoltageVisible)
        showIf(pnlLoadVoltage, *v.loadVoltageVisible);
    if (v.version)
        setText(lblVersion, *v.version);
    setText(lblModel, v.model);
    if (v.modules) {
        setRich(lblModOut1, (*v.modules)[0]);
        setRich(lblModOut2, (*v.modules)[1]);
        setRich(lblModOut3, (*v.modules)[2]);
    }
    // One short-circuit light per module, in the order of the three modules.
    ldSSSts_1->setOn(v.shortCircuit[0]);
    ldSSSts_2->setOn(v.shortCircuit[1]);
    ldSSSts_3->setOn(v.shortCircuit[2]);
    if (v.masterEnabled) {
        for (QWidget *w : {static_cast<QWidget *>(SGMBMaster), static_cast<QWidget *>(SEMbMasterBaud),
                           static_cast<QWidget *>(SEMbMasterParity), static_cast<QWidget *>(SEMbMasteSpConst)})
            enableIf(w, *v.masterEnabled);
    }
    VKSignalLed *diLeds[] = {ldStsDI1, ldStsDI2, ldStsDI3, ldStsDI4};
    QLabel *diLabels[] = {lblDI1, lblDI2, lblDI3, lblDI4};
    QComboBox *diCombos[] = {CBDI1, CBDI2, CBDI3, CBDI4};
    VKBoundSpinEdit *fix[] = {SEFixPower1, SEFixPower2, SEFixPower3};
    // Each input's light follows the view; a present function sets the light and label visibility,
    // the label text, and, for the first three inputs, whether the fixed-power spin shows.
    for (int n = 0; n < 4; ++n) {
        diLeds[n]->setOn(v.diLeds[n]);
        if (const auto &f = v.diFunctions[n]) {
            showIf(diLeds[n], f->visible);
            showIf(diLabels[n], f->visible);
            // The function text is escaped because the labels are rich text.
            setText(diLabels[n], f->text.toHtmlEscaped());
            if (n < 3)
                showIf(fix[n], f->fixPowerVisible);
        }
        if (v.diCombos[n])
            setIndex(diCombos[n], *v.diCombos[n]);
    }
    setIndex(CBDO1, v.do1);
    // Fixed-power values are written only into spins shown within the setup panel.
    for (int n = 0; n < 3; ++n)
        if (fix[n]->isVisibleTo(TPSetup))
            setSpin(fix[n], v.fixPower[n]);
    setRich(lblUMPowerLimit, v.powerLimitUnit);
    setIndex(CBSpSouce, v.spSource);
    setSpin(SEPowerLimit, v.powerLimit);
    setSpin(SELoadVoltage, v.loadVoltage);
    setSpin(SENumOfZone, v.numZones);
    setCheck(SEMbSlaveEnab, v.slaveEnabled);
    setSpin(SEMbSlaveAdd, v.slaveAddress);
    setIndex(SEMbSlaveBaud, v.slaveBaud);
    setIndex(SEMbSlaveParity, v.slaveParity);
    setIndex(SEMbSlaveTable, v.slaveTable);
    enableIf(TBConfFielbus, v.busConfigurationEnabled);
    setCheck(SEMbMasterEnab, v.masterEnable);
    setIndex(SEMbMasterBaud, v.masterBaud);
    setIndex(SEMbMasterParity, v.masterParity);
    setSpin(SEMbMasteSpConst, v.masterConst);
    setSpin(SECtrlKComp, v.kComp);
    setSpin(SECtrlFilterI, v.filterI);
    setSpin(SECtrlKLim, v.kLimit);
    setIndex(CBCompType, v.compType);
    // K compensation enabling is applied before SetupSts, which disables it again when setup is
    // off, so it is enabled only when both allow it.
    enableIf(SECtrlKComp, v.kCompEnabled);
    setIndex(CBCtrlType, v.controlType);
    setSpin(SECtrlCty1, v.cycleTime);
    setIndex(CBCtrlSyncMode, v.syncMode);
    setIndex(CBCtrlPhase, v.phase);
    setIndex(CBLoadConn, v.loadConnection);
    setIndex(CBCOmpDistr, v.compDistribution);
    // Buttons and marks of the device mode
    enableIf(btnOptr, v.optrEnabled);
    // The edit buttons of five panels share one flag, the done buttons of four panels another;
    // calibration has its own done flag.
    enableIf(btnConfig, v.configEnabled);
    enableIf(btnCalib, v.calibEnabled);
    for (QToolButton *b : {TBSetupEdit, TBMBSlaveEdit, TBMBMasterEdit, TBExpertEdit, TBCalibEdit})
        enableIf(b, v.setupEditEnabled);
    for (QToolButton *b : {TBSetupDone, TBMBSlaveDone, TBMBMasterDone, TBExpertDone})
        enableIf(b, v.setupDoneEnabled);
    showIf(SPSetupMode, v.setupModeVisible);
    enableIf(TBCalibDone, v.calibDoneEnabled);
    // SetupSts and CalibSts switch whole control groups from the view's two flags.
    SetupSts(v.setupSts);
    CalibSts(v.calibSts);
    // Demo panel
    setIndex(CBDemoCompType, v.compType);
    // The DEMO panel mirrors the control values the expert panel shows.
    enableIf(SEDemoKComp, v.kCompEnabled);
    setSpin(SEDemoKComp, v.kComp);
    setSpin(SEDemoFilterI, v.filterI);
    setSpin(SEDemoKLim, v.kLimit);
    setIndex(CBDemoType, v.controlType);
    setSpin(SEDemoCty1, v.cycleTime);
    setCheck(CBDEMOEnabComp, v.compType != 0);
    // Calibration values, decimal points and the line voltage
    if (v.calVoltLive)
        setEdit(txtCalVoltLive, *v.calVoltLive);
    setText(lblCalVoltLiveHex, v.calVoltLiveHex);
    setEdit(txtCalVoltStored, QString::number(v.calVoltStored));
    // While the Calibrate button has focus, the real value goes to KeepUnitValue instead of being
    // shown.
    if (!SendVCal->hasFocus())
        setSpin(SECalRealValue, v.calRealValue);
    else
        VKWheelPolicy::KeepUnitValue(SECalRealValue, v.calRealValue);
    // The three calibration groups take row low, row high and actual current from the view by
    // index 0 to 2.
    QLineEdit *lows[] = {txtRowLow_1_8, txtRowLow_9_16, txtRowLow_17_24};
    QLineEdit *highs[] = {txtRowHigh_1_8, txtRowHigh_9_16, txtRowHigh_17_24};
    VKBoundSpinEdit *acts[] = {SECalActA_1_8, SECalActA_9_16, SECalActA_17_24};
    for (int g = 0; g < 3; ++g) {
        setEdit(lows[g], QString::number(v.rowLow[g]));
        setEdit(highs[g], QString::number(v.rowHigh[g]));
        setSpin(acts[g], v.actualCurrent[g]);
    }
    setEdit(AEDpGrp1, QString::number(v.dpGroup1));
    setEdit(AEDpGrp2, QString::number(v.dpGroup2));
    setEdit(AEDpGrp3, QString::number(v.dpGroup3));
    setEdit(txtMisVoltage, QString::number(v.lineVoltage));
    // Set-point source lights and buttons
    ldStsSpOnTheFly_KB->setOn(v.spLeds[0]);
    // Light 0 is the keyboard, 1 the programming port, 2 the MODBUS slave, 3 the MODBUS master.
    ldStsSpOnTheFly_USB->setOn(v.spLeds[1]);
    ldStsSpOnTheFly_SLV->setOn(v.spLeds[2]);
    ldStsSpOnTheFly_SRV->setOn(v.spLeds[3]);
    // Prog Port and Remote are always set opposite, so exactly one is checked.
    MBtnUSB->setChecked(v.usbDown);
    MBtnRemote->setChecked(!v.usbDown);
    if (v.remoteCaption)
        MBtnRemote->setText(*v.remoteCaption);
    // The zone grid is repainted only when the view asks for it.
    if (v.redrawGrid)
        SGTabel->viewport()->update();
    // Redraws asked for by the tick
    if (v.redrawMaster && TPModbusMastar->isVisible())
        SGMBMaster->viewport()->update();
}

// Enables or disables every configuration control together; null combos of the other configuration
// are skipped by enableIf.
void TFormTalixPCTest1::SetupSts(bool bSts)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             SENumOfZone, CBDI1, CBDI2, CBDI3, CBDI4, SEFixPower1, SEFixPower2, SEFixPower3, CBSpSouce, CBDO1,
             SEMbSlaveAdd, SEMbSlaveBaud, SEMbSlaveParity, SEMbSlaveTable, SEMbMasterBaud, SEMbMasterParity,
             SEMbMasteSpConst, SEMbSlaveEnab, SEMbMasterEnab, CBCompType, SECtrlFilterI, SECtrlKLim, CBCtrlType,
             SECtrlCty1, CBCtrlSyncMode, CBCOmpDistr, btnDefRT, btnDefConf, btnDefCalib,
             // 2/3PH: the phase combo stands where the sync mode is, the load connection beside it.
             CBCtrlPhase, CBLoadConn})
        enableIf(w, bSts);
    // Turning setup off also disables K compensation; turning it on leaves that spin as applyView
    // set it.
    if (!bSts)
        enableIf(SECtrlKComp, false);
}

void TFormTalixPCTest1::CalibSts(bool bSts)
{
    // Enables or disables the calibration inputs and all seven calibrate buttons together.
    for (QWidget *w : std::initializer_list<QWidget *>{SECalRealValue, SECalActA_1_8, SECalActA_9_16, SECalActA_17_24,
                                                       SendVCal, btnCalLow1_8, btnCalHigh1_8, btnCalLow9_16,
                                                       btnCalHigh9_16, btnCalLow17_24, btnCalHigh17_24})
        enableIf(w, bSts);
}
