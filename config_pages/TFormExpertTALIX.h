#pragma once
// Expert page of the TALIX M, M 3PH and CL: the full parameter table read through the model's TEST
// page.
#include "TVKPagePlaceholder.h"

class TFormExpertTALIX : public TVKPagePlaceholder
{
    Q_OBJECT
public:
    explicit TFormExpertTALIX(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormExpertTALIX() override;
};
