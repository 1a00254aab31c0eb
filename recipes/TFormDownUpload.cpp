#include "TFormDownUpload.h"
#include "VKWindowPlacement.h"

#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

TFormDownUpload *FormDownUpload = nullptr;

TFormDownUpload *VKFormDownUpload()
{
    if (!FormDownUpload)
        FormDownUpload = new TFormDownUpload();
    return FormDownUpload;
}

TFormDownUpload::TFormDownUpload(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDownUpload"));
    // A tool window without border icons: a running transfer cannot be closed or cancelled.
    // Above the wait box, which stays up under it for the whole transfer.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setSizeGripEnabled(true);

    PBRead = new QProgressBar(this);
    PBRead->setObjectName(QStringLiteral("PBRead"));
    PBRead->setTextVisible(true);
    PBRead->setFormat(QStringLiteral("%p%"));
    lblLoadPer = new QLabel(QStringLiteral("0%"), this);
    lblLoadPer->setObjectName(QStringLiteral("lblLoadPer"));
    GBInfo = new QGroupBox(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Info"), QStringLiteral("Info")), this);
    lblModel = new QLabel(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Model"), QStringLiteral("Model")), GBInfo);
    lblModel->setObjectName(QStringLiteral("lblModel"));
    lblOption = new QLabel(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Option"), QStringLiteral("Option")), GBInfo);
    lblOption->setObjectName(QStringLiteral("lblOption"));
    auto *info = new QVBoxLayout(GBInfo);
    info->addWidget(lblModel);
    info->addWidget(lblOption);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    btnCancel = new QPushButton(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *top = new QHBoxLayout;
    top->addWidget(PBRead, 1);
    top->addWidget(lblLoadPer);
    auto *col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(GBInfo);
    col->addWidget(lblMsg);
    col->addWidget(btnCancel, 0, Qt::AlignRight);
    resize(380, 180);

    connect(&Engine, &TVKTransferEngine::progressChanged, this, [this](int position, const QString &text) {
        PBRead->setValue(position);
        // The bar shows the label's own percentage: two roundings of one step would disagree.
        PBRead->setFormat(text.section(QLatin1Char(' '), 0, 0));
        lblLoadPer->setText(text);
    });
    connect(&Engine, &TVKTransferEngine::modelDetail, this, [this] { VKGetModelDetail(); });
    connect(&Engine, &TVKTransferEngine::finished, this, [this] {
        if (isVisible())
            accept();
    });
}

TFormDownUpload::~TFormDownUpload()
{
    if (FormDownUpload == this)
        FormDownUpload = nullptr;
}

void TFormDownUpload::VKGetModelDetail()
{
    lblModel->setText(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Model"), QStringLiteral("Model")) + QStringLiteral(": ") + (m_rec ? m_rec->ModelDisplay : QString()));
}

bool TFormDownUpload::VKUpload()
{
    return run(true);
}

bool TFormDownUpload::VKDownLoad()
{
    return run(false);
}

bool TFormDownUpload::run(bool upload)
{
    if (Engine.Running())
        return false;
    m_lastUpload = false;
    AssegnaRicetta();
    m_rec = dynamic_cast<TVKRecipesSV3PH *>(PActiveRec);
    TVKStrumMBus *strum = PortaSeriale ? PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
    if (!m_rec || !strum) {
        Engine.FoundUnit = false;
        return false;
    }
    // Told before the search: a recipe without its parameter table has nothing to move, and the
    // unit is not to be troubled for it.
    if (VKRefusedWithoutScaleTable(m_rec)) {
        Engine.FoundUnit = false;
        return false;
    }
    VKWaitShow(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Searching"), QStringLiteral("Searching...")));
    if (!PortaSeriale->VKSetSerialPortSV()) {
        Engine.FoundUnit = false;
        VKWaitHide();
        return false;
    }
    PBRead->setMaximum(m_rec->MaxNumPar > 0 ? m_rec->MaxNumPar : 1);
    PBRead->setValue(0);
    PBRead->setFormat(QStringLiteral("0%"));
    lblLoadPer->setText(QStringLiteral("0%"));
    // The model is named once this transfer's unit has passed its check: until then nothing of
    // an earlier transfer may stand behind what this one says.
    lblModel->setText(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Model"), QStringLiteral("Model")));
    // Titled as the transfer it shows. The wait box, which stays up under it for the whole
    // transfer, goes under its middle, so that no part of the box peeks out beside the progress.
    setWindowTitle(LNG_GetString(QStringLiteral("RECTOOLS"), upload ? QStringLiteral("Pag2Title") : QStringLiteral("Pag1Title")));
    // The window outlives the transfer it was made for: its words are the tables' words now.
    GBInfo->setTitle(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Info"), QStringLiteral("Info")));
    lblModel->setText(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Model"), QStringLiteral("Model")));
    lblOption->setText(LNG_Text(QStringLiteral("TRANSFER"), QStringLiteral("Option"), QStringLiteral("Option")));
    btnCancel->setText(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Cancel"), QStringLiteral("Cancel")));
    adjustSize();
    const bool waitShown = FormWait2 && FormWait2->isVisible();
    if (waitShown)
        resize(std::max(width(), FormWait2->width() + 20), std::max(height(), FormWait2->height() + 20));
    VKWindowPlacement::PlaceNow(this);
    if (waitShown)
        FormWait2->move(frameGeometry().center() - FormWait2->rect().center());
    m_lastUpload = upload;
    const bool started = upload ? Engine.BeginUpload(*m_rec, *strum)
                                : Engine.BeginDownload(*m_rec, *strum, VKTransferMenuLevel(*m_rec));
    if (started && Engine.Running())
        exec();
    VKWaitHide();
    return Engine.FoundUnit;
}

void TFormDownUpload::showEvent(QShowEvent *e)
{
    lblMsg->clear();
    btnCancel->hide();
    QDialog::showEvent(e);
    raise();
}

void TFormDownUpload::closeEvent(QCloseEvent *e)
{
    if (Engine.Running())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TFormDownUpload::reject()
{
    if (!Engine.Running())
        QDialog::reject();
}
