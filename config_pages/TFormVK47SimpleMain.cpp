/*
 * A "Simple" placeholder page with an added name label, which is cleared when no recipe is loaded.
 */
#include "TFormVK47SimpleMain.h"

#include <QLabel>
#include <QVBoxLayout>

TFormVK47SimpleMain::TFormVK47SimpleMain(TVKRecipes *rec, QWidget *parent) : TVKPagePlaceholder(rec, QStringLiteral("Simple"), parent)
{
    VKName = new QLabel(this);
    VKName->setObjectName(QStringLiteral("VKName"));
    // Puts the name label at position 2 of the base page's vertical layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, VKName);
}

TFormVK47SimpleMain::~TFormVK47SimpleMain() = default;

void TFormVK47SimpleMain::VKInitEmpityTree()
{
    VKName->clear();
}
