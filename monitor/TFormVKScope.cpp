#include "TFormVKScope.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TFormVKScope *FormVKScope = nullptr;

TFormVKScope::TFormVKScope(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVKScope"));
    setWindowTitle(QStringLiteral("Scope"));
    auto *lay = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        CBChannel[i] = new QComboBox(this);
        CBChannel[i]->setObjectName(QStringLiteral("CBChannel%1").arg(i + 1));
        // The channel lists are filled per model when the scope is opened; until then each box
        // offers the four channel slots.
        for (int c = 1; c <= 4; ++c)
            CBChannel[i]->addItem(QStringLiteral("Ch%1").arg(c));
        lay->addWidget(new QLabel(QStringLiteral("%1").arg(i + 1), this), i, 0);
        lay->addWidget(CBChannel[i], i, 1);
    }
    BtnLog = new QPushButton(QStringLiteral("Data Log"), this);
    BtnLog->setEnabled(false);
    lay->addWidget(BtnLog, 4, 1);
    FormCreate();
}

void TFormVKScope::FormCreate()
{
    for (int i = 0; i < 4; ++i)
        CBChannel[i]->setCurrentIndex(i);
    WavesShown = 3;
    CrossHairOn = false;
    CrossHairX = -1;
}
