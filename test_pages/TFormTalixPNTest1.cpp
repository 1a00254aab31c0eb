#include "TFormTalixPNTest1.h"

#include <QToolBox>
#include <QVBoxLayout>

TFormTalixPNTest1::TFormTalixPNTest1(QWidget *parent) : TFormTalixPCTest1(parent)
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

TFormTalixPNTest1::~TFormTalixPNTest1() = default;
