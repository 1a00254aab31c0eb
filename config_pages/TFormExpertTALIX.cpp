/*
 * Builds the page as a TVKPagePlaceholder with the recipe and "Expert".
 */
#include "TFormExpertTALIX.h"

TFormExpertTALIX::TFormExpertTALIX(TVKRecipes *rec, QWidget *parent) : TVKPagePlaceholder(rec, QStringLiteral("Expert"), parent) {}

TFormExpertTALIX::~TFormExpertTALIX() = default;
