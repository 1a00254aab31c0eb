#pragma once
// Simple page of the VK64: one sub-page per topic of the built-in parameter set.
#include "TVKPagePlaceholder.h"

#include <cstdint>

class TFormVK64SimpleMain : public TVKPagePlaceholder
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleMain(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleMain() override;

    // No recipe loaded: the name panel is empty.
    void VKInitEmpityTree();
    // Option-list level (0 normal, 1 expert, 2 VK).
    int16_t MenuLevel() const { return VKMenuLevel; }

    int16_t VKMenuLevel = 0;
    QLabel *VKName = nullptr;
};
