/*
 * Scale page, built as a TVKPagePlaceholder named "Scale".
 */
#include "TFormEditScale.h"

TFormEditScale::TFormEditScale(TVKRecipes *rec, QWidget *parent) : TVKPagePlaceholder(rec, QStringLiteral("Scale"), parent) {}

TFormEditScale::~TFormEditScale() = default;
