#pragma once
// Frame of a guided topic page: the title bar, a group of options (radio buttons keyed by their
// tag, each beside a picture that shows its help when clicked) and the help panel group on the
// right. A page fills the frame in its constructor and says what its options and pictures mean;
// the frame shows the stored choice and passes the user's clicks on.
#include <QString>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class TVKHelpPanelGroup;
class TVKRecipes;

class TVKTopicPage : public QWidget
{
    Q_OBJECT
public:
    // titleKey: key of the title in the recipe's Simple language section.
    TVKTopicPage(TVKRecipes &rec, const char *titleKey, const char *titleDesign, QWidget *parent = nullptr);

    // Shows the recipe's state; reads the recipe only.
    virtual void RefreshData() = 0;
    // Shows help section of number n on HlpPanelGroup; a number without a section does nothing.
    void VKHelp(int n);
    // Asked for by FormCloseQuery (the guided page rebuilds its summary).
    std::function<void()> OnCloseQuery;

    // Option of code tag (0 when the page has none of that code).
    QRadioButton *Option(int tag) const;
    // The text a language key gives in the recipe's Simple section, or design when it has none.
    QString Text(const char *key, const char *design) const;
    // A picture of the page's own: a framed sign with glyph; a click shows help tag.
    static QPixmap Picture(const QString &glyph);

    QLabel *lblTitolo = nullptr;
    QGroupBox *GBOptions = nullptr;
    QButtonGroup *Options = nullptr;
    TVKHelpPanelGroup *HlpPanelGroup = nullptr;

protected:
    // Adds one row: picture (name, glyph, help tag) and radio button (name, caption, code tag).
    QRadioButton *AddOption(int tag, const char *name, const char *key, const char *design, const char *pictureName,
                            const QString &glyph);
    QLabel *AddPicture(int tag, const char *name, const QString &glyph, int row, int column);
    // Next free row of the options grid.
    int NextRow() { return m_rows++; }
    QGridLayout *Grid() const { return m_grid; }
    // Checks option checked (none for 0) and sets the enables without running any handler.
    void ShowOptions(int checked, const std::function<bool(int)> &enabled);
    // Help section of number n.
    virtual QString HelpSection(int n) const = 0;
    // The user chose option tag.
    virtual void OptionClicked(int tag) = 0;

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    TVKRecipes *m_rec;
    QGridLayout *m_grid = nullptr;
    int m_rows = 0;
};
