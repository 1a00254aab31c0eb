/*
 * Builds a bare page with the title in bold at 1.4 times the label's point size, the page caption
 * below it, and a stretch under both. VKLanguage fills both labels from the recipe and can run
 * again when the language changes.
 */
#include "TVKPagePlaceholder.h"

#include "TVKRecipes.h"
#include "VKFuncLang.h"

#include <QLabel>
#include <QVBoxLayout>

TVKPagePlaceholder::TVKPagePlaceholder(TVKRecipes *rec, const QString &captionKey, QWidget *parent)
    : QWidget(parent), m_rec(rec), m_captionKey(captionKey)
{
    auto *v = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitle->setFont(f);
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    v->addWidget(lblTitle);
    v->addWidget(lblPage);
    v->addStretch(1);
    VKLanguage();
}

void TVKPagePlaceholder::VKLanguage()
{
    // Without a recipe the labels keep whatever text they had.
    if (!m_rec)
        return;
    lblTitle->setText(m_rec->ModelDisplay);
    lblPage->setText(LNG_GetString(m_rec->TabSimpleName, m_captionKey));
}
