#include "TFormScopeExport.h"

TFormScopeExport *FormScopeExport = nullptr;

TFormScopeExport::TFormScopeExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScopeExport"));
    setWindowTitle(QStringLiteral("Export"));
    RowGroupColor = {QColor(Qt::yellow), QColor(Qt::cyan), QColor(Qt::white)};
}
