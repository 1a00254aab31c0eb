/*
 * A "Simple" placeholder page with an added name label, which is cleared when no recipe is loaded.
 */
#include "TFormTalixPCSimpleMain.h"

#include <QLabel>
#include <QVBoxLayout>

TFormTalixPCSimpleMain::TFormTalixPCSimpleMain(TVKRecipes *rec, QWidget *parent) : TVKPagePlaceholder(rec, QStringLiteral("Simple"), parent)
{
    VKName = new QLabel(this);
    VKName->setObjectName(QStringLiteral("VKName"));
    // Inserts the name label as the third item of the layout that the placeholder base built.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, VKName);
}

TFormTalixPCSimpleMain::~TFormTalixPCSimpleMain() = default;

void TFormTalixPCSimpleMain::VKInitEmpityTree()
{
    VKName->clear();
}
