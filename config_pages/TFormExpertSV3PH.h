#pragma once
// Expert page (full parameter table) of the table-driven models other than the TALIX M/M 3PH/CL,
// and of the VK47/VK64 (one instance per model).
#include "TVKPagePlaceholder.h"

class TFormExpertSV3PH : public TVKPagePlaceholder
{
    Q_OBJECT
public:
    explicit TFormExpertSV3PH(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormExpertSV3PH() override;
};
