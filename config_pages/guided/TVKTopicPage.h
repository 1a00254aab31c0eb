#pragma once
// Frame of a guided topic page: the title bar, a group of options (radio buttons keyed by their
// tag, each beside a picture that shows its help when clicked), value editors and the help panel
// group on the right. A page fills the frame in its constructor and says what its options,
// pictures and editors mean; the frame shows the stored choice and values and passes the user's
// clicks and committed values on.
#include <QMap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class TVKHelpPanelGroup;
class TVKRecipes;
class TVKStepDoubleSpinBox;

class TVKTopicPage : public QWidget
{
    Q_OBJECT
public:
    // page: the topic's number (from 1); its title is key "Pag<page>Title" of the recipe's Simple
    // language section, or titleDesign.
    TVKTopicPage(TVKRecipes &rec, int page, const char *titleDesign, QWidget *parent = nullptr);
    ~TVKTopicPage() override;

    int PageNumber() const { return m_page; }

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

    // Value editor e (null when the page has none).
    TVKStepDoubleSpinBox *Editor(int e) const { return m_editors.value(e); }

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
    // Shows the stored choice (0 none) and the options that can be chosen (by code), and the
    // choice's help, without running a handler: opening a page changes nothing.
    void ShowChoice(int checked, const std::array<bool, 6> &enabled);

    // A value editor e named name in row row: its caption label (labelName null: none) in column 1,
    // the box (decimals, range, step) and its unit label in column 2; a click on it asks help helpTag. It stores
    // (StoreEditor) on an arrow step and when a typed edit is committed, never on each keystroke.
    struct EditorBox {
        int decimals;
        double min, max, step;
    };
    TVKStepDoubleSpinBox *AddValueEditor(int e, const char *name, int helpTag, const EditorBox &box,
                                         const char *labelName, const char *key, const char *design,
                                         const QString &unit, int row);
    // Shows value in editor e without storing it.
    void ShowEditor(int e, double value);
    // Shows every editor's value (and enables it and its unit where enabled is given).
    void ShowEditors(const std::function<double(int)> &shown, const std::function<bool(int)> &enabled = {});
    // Stores a committed value of editor e.
    virtual void StoreEditor(int, double) {}
    // Editor e got the focus: the hint to show under it.
    virtual QString EditorFocused(int) { return {}; }

    // Help section of number n.
    virtual QString HelpSection(int n) const = 0;
    // The user chose option tag.
    virtual void OptionClicked(int tag) = 0;

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    TVKRecipes *m_rec;
    int m_page;
    QGridLayout *m_grid = nullptr;
    int m_rows = 0;
    QMap<int, TVKStepDoubleSpinBox *> m_editors;
    QMap<int, QLabel *> m_labels;
    QMap<int, QLabel *> m_units;

private:
    void commitEditor(int e);

    QMap<int, bool> m_dirty;
    bool m_filling = false;
};

// Clears a page's global when that page goes.
template <class F>
void VKForgetPage(F *&global, const F *self)
{
    if (global == self)
        global = nullptr;
}
