#include "TFormTalixPCTest1.h"

#include "VKTestPollers.h"

#include "TPollingTalixPC.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TFormTalixPCTest1::TFormTalixPCTest1(QWidget *parent) : TVKTestPageForm(parent)
{
    auto *row = new QHBoxLayout;
    TBSetupEdit = new QToolButton(PanBody);
    TBSetupEdit->setObjectName(QStringLiteral("TBSetupEdit"));
    TBSetupEdit->setText(QStringLiteral("Setup"));
    TBSetupDone = new QToolButton(PanBody);
    TBSetupDone->setObjectName(QStringLiteral("TBSetupDone"));
    TBSetupDone->setText(QStringLiteral("Done"));
    row->addWidget(TBSetupEdit);
    row->addWidget(TBSetupDone);
    row->addStretch(1);
    BodyLayout->insertLayout(1, row);
}

TFormTalixPCTest1::~TFormTalixPCTest1() = default;

void TFormTalixPCTest1::GoOffLine()
{
    if (!ThreadExists())
        return;
    SessionOffLine();
    OnLine = false;
    ShowOnLine(false);
    TBSetupEdit->setEnabled(false);
    TBSetupDone->setEnabled(false);
}

IVKTestPoller &TFormTalixPCTest1::Poller()
{
    return VKTalixPCPollerInstance();
}
