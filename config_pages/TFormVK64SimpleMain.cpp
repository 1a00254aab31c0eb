/*
 * A "Simple" placeholder page with an added name label, which is cleared when no recipe is loaded.
 */
#include "TFormVK64SimpleMain.h"

#include <QLabel>
#include <QVBoxLayout>

TFormVK64SimpleMain::TFormVK64SimpleMain(TVKRecipes *rec, QWidget *parent) : TVKPagePlaceholder(rec, QStringLiteral("Simple"), parent)
{
    VKName = new QLabel(this);
    VKName->setObjectName(QStringLiteral("VKName"));
    // Puts the name label at position 2 of the base page's vertical layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, VKName);
}

TFormVK64SimpleMain::~TFormVK64SimpleMain() = default;

void TFormVK64SimpleMain::VKInitEmpityTree()
{
    VKName->clear();
}
