#pragma once
// Scale-table editor of one model (one instance per model).
#include "TVKPagePlaceholder.h"

class TFormEditScale : public TVKPagePlaceholder
{
    Q_OBJECT
public:
    explicit TFormEditScale(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormEditScale() override;
};
