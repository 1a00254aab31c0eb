#pragma once
// Simple page of the TaleX, TALIX C, TALIX PC/PN and TALIX S models (one instance per model): an
// option list over the recipe's parameter list. It shows or hides the model's Expert and Scale tabs
// by its menu level.
#include "TVKPagePlaceholder.h"

#include <cstdint>

class TFormTalixPCSimpleMain : public TVKPagePlaceholder
{
    Q_OBJECT
public:
    explicit TFormTalixPCSimpleMain(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormTalixPCSimpleMain() override;

    // No recipe loaded: the name panel is empty.
    void VKInitEmpityTree();
    // Option-list level (0 normal, 1 expert, 2 VK).
    int16_t MenuLevel() const { return VKMenuLevel; }

    int16_t VKMenuLevel = 0;
    QLabel *VKName = nullptr;
};
