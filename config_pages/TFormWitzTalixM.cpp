/*
 * A modal dialog that keeps its recipe and, when given one, takes the recipe's model display name
 * as its title.
 */
#include "TFormWitzTalixM.h"

#include "TVKRecipes.h"

TFormWitzTalixM::TFormWitzTalixM(TVKRecipes *rec, QWidget *parent) : QDialog(parent), m_rec(rec)
{
    setModal(true);
    if (rec)
        setWindowTitle(rec->ModelDisplay);
}

TFormWitzTalixM::~TFormWitzTalixM() = default;
