/*
 * Implements the About dialog, built once in its constructor. Each showing runs FormShow, which
 * reads the name and seven lines from the CUSTOMER section and fixes the window size so all of the
 * text fits without scrolling. VKShowAbout reuses the live instance or builds a new one and runs
 * it modally. WA_DeleteOnClose deletes it on close, which sets the QPointer back to null.
 */
#include "NUXFormAbout.h"
#include "VKIni.h"
#include "version.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// QPointer sets itself to null when the dialog deletes itself on close, so VKShowAbout then builds
// a fresh one.
QPointer<TNUXFormAbout> NUXFormAbout;

TNUXFormAbout::TNUXFormAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NUXFormAbout"));
    setWindowTitle(QStringLiteral("Info"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // The design size at least; FormShow grows it to the customer's lines.
    setMinimumSize(399, 168);

    auto *v = new QVBoxLayout(this);
    lVersion = new QLabel(this);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    lVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    v->addWidget(lVersion);

    auto *h = new QHBoxLayout;
    AdvReflectionImage1 = new QLabel(this);
    AdvReflectionImage1->setObjectName(QStringLiteral("AdvReflectionImage1"));
    AdvReflectionImage1->setFixedSize(64, 64);
    h->addWidget(AdvReflectionImage1, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    RLTitle = new QLabel(this);
    RLTitle->setObjectName(QStringLiteral("RLTitle"));
    RLTitle->setTextFormat(Qt::RichText);
    QFont f(QStringLiteral("Tahoma"), 16);
    f.setBold(true);
    RLTitle->setFont(f);
    right->addWidget(RLTitle);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    // The memo paints with the window colour and no frame, so it looks like plain text on the
    // dialog.
    Memo->setBackgroundRole(QPalette::Window);
    Memo->viewport()->setAutoFillBackground(false);
    right->addWidget(Memo, 1);
    h->addLayout(right, 1);
    v->addLayout(h, 1);

    GBScope = new QPushButton(QStringLiteral("OK"), this);
    GBScope->setObjectName(QStringLiteral("GBScope"));
    GBScope->setStyleSheet(QStringLiteral("background-color: #3a9a3a; color: white;"));
    connect(GBScope, &QPushButton::clicked, this, &QDialog::close);
    v->addWidget(GBScope, 0, Qt::AlignRight);
}

TNUXFormAbout::~TNUXFormAbout() = default;

QString TNUXFormAbout::VersionText() { return QStringLiteral("Ver:") + QStringLiteral(AMPORA_VERSION); }

void TNUXFormAbout::FormShow()
{
    lVersion->setText(VersionText());
    // The name comes from a file: shown as text inside the coloured span, never as markup.
    RLTitle->setText(QStringLiteral(" <FONT color=\"#61A8AD\">") +
                     VKGetIniValue("CUSTOMER", "ApplicationName").toHtmlEscaped() + QStringLiteral("</FONT>"));
    QStringList lines;
    // All seven keys are always read, so empty entries still add a line: seven lines give seven
    // line spacings of height.
    for (const char *key : {"AboutName", "AboutLine1", "AboutLine2", "AboutLine3", "AboutLine4", "AboutLine5",
                            "AboutLine6"})
        lines << VKGetIniValue("CUSTOMER", key);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    // Every line in view at once: the box grows to the text instead of scrolling it.
    const QFontMetrics fm(Memo->font());
    int wide = 0;
    for (const QString &l : lines)
        wide = std::max(wide, fm.horizontalAdvance(l));
    // Document margin and frame on both sides plus 4 pixels of slack: a margin of 4 with no frame
    // gives 12.
    const int margins = 2 * int(Memo->document()->documentMargin()) + 2 * Memo->frameWidth() + 4;
    Memo->setMinimumSize(wide + margins, fm.lineSpacing() * int(lines.size()) + margins);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout is activated so sizeHint reflects the memo's new minimum. The window is never
    // smaller than the 399 by 168 design size and stays fixed until the next FormShow.
    layout()->activate();
    setFixedSize(std::max(399, sizeHint().width()), std::max(168, sizeHint().height()));
}

void TNUXFormAbout::showEvent(QShowEvent *e)
{
    FormShow();
    QDialog::showEvent(e);
}

void VKShowAbout(QWidget *parent)
{
    if (!NUXFormAbout)
        NUXFormAbout = new TNUXFormAbout(parent);
    // exec blocks until the box closes, and closing deletes it.
    NUXFormAbout->exec();
}
