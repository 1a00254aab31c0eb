/*
 * Builds the page as a TVKPagePlaceholder with the recipe and "Expert".
 */
#include "TFormExpertSV3PH.h"

TFormExpertSV3PH::TFormExpertSV3PH(TVKRecipes *rec, QWidget *parent) : TVKPagePlaceholder(rec, QStringLiteral("Expert"), parent) {}

TFormExpertSV3PH::~TFormExpertSV3PH() = default;
