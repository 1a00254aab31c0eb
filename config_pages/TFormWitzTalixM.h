#pragma once
// New-recipe wizard of the TALIX M, M 3PH, CL and HP (one instance per model, named
// "FormWitz_" + model key, which the Simple page looks up). Its questions come with the wizard.
#include <QDialog>

class TVKRecipes;

class TFormWitzTalixM : public QDialog
{
    Q_OBJECT
public:
    explicit TFormWitzTalixM(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormWitzTalixM() override;

    TVKRecipes *Recipe() const { return m_rec; }

private:
    TVKRecipes *m_rec;
};
