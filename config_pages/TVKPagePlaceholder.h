#pragma once
// Base of the Simple, Expert and scale-editor page classes that are still bare: a form with the
// model's title and the page's caption, kept in the page's class so the main window can create,
// dock and address it now. The pages' own content comes with them.
#include <QWidget>

class QLabel;
class TVKRecipes;

class TVKPagePlaceholder : public QWidget
{
    Q_OBJECT
public:
    // section/key: language entry of the page caption (e.g. the recipe's TabSimpleName, "Expert").
    TVKPagePlaceholder(TVKRecipes *rec, const QString &captionKey, QWidget *parent = nullptr);

    // Title (model name) and page caption from the language tables in the active language.
    void VKLanguage();

    TVKRecipes *Recipe() const { return m_rec; }
    QLabel *lblTitle = nullptr;
    QLabel *lblPage = nullptr;

protected:
    TVKRecipes *m_rec;
    QString m_captionKey;
};
