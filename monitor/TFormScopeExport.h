#pragma once
// Export table of the trend scope. For now only what start-up relies on: created hidden with its
// three row-group colours (yellow, aqua, white).
#include <QColor>
#include <QDialog>
#include <array>

class TFormScopeExport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormScopeExport(QWidget *parent = nullptr);
    std::array<QColor, 3> RowGroupColor;
};

extern TFormScopeExport *FormScopeExport;
