#include "TFormTalixPN2Test1.h"

#include "VKTestPollers.h"

#include "TPollingTalixPC.h"

#include <QToolBox>
#include <QVBoxLayout>

TFormTalixPN2Test1::TFormTalixPN2Test1(QWidget *parent) : TFormTalixPCTest1(parent)
{
    PTOptions = new QToolBox(PanBody);
    PTOptions->setObjectName(QStringLiteral("PTOptions"));
    auto *setup = new QWidget(PTOptions);
    setup->setObjectName(QStringLiteral("TPSetup"));
    PTOptions->addItem(setup, QStringLiteral("Setup"));
    TPExpert = new QWidget(this);
    TPExpert->setObjectName(QStringLiteral("TPExpert"));
    TPExpert->setWindowTitle(QStringLiteral("Expert"));
    TPExpert->hide();
    TPDemo = new QWidget(this);
    TPDemo->setObjectName(QStringLiteral("TPDemo"));
    TPDemo->setWindowTitle(QStringLiteral("Demo"));
    TPDemo->hide();
    BodyLayout->insertWidget(2, PTOptions);
}

TFormTalixPN2Test1::~TFormTalixPN2Test1() = default;

IVKTestPoller &TFormTalixPN2Test1::Poller()
{
    return VKTalixPN2PollerInstance();
}
