// The scale editor's "Help" and "Language Text" pages: the help memo with its find, replace and
// test panel, and the language grid with its toolbars. The behaviour sits in TVKEditHelp and
// TVKEditLang; this file lays the pages out and forwards what the user does.
#include "TFormEditScale.h"
#include "VKSteadyWidth.h"

#include "TPagePreview.h"
#include "TVKRecipes.h"
#include "VKEditHelp.h"
#include "VKEditLang.h"
#include "VKEditScale.h"
#include "VKFuncLang.h"
#include "VKRichText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks the key up in the "EDITSCALE" section of the language texts and falls back to the design
// text when the lookup gives nothing or a lone "-". For example, text("FindTitle", "Find") shows
// "Find" while that key is still "-" in the language file.
QString text(const char *key, const char *design)
{
    const QString t = LNG_GetString(QStringLiteral("EDITSCALE"), QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String("-") ? QString::fromUtf8(design) : t;
}

// Colours of an INI file: sections, keys, values and comments.
class TVKIniHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Called for each line of the memo. The checks run in order: comment, section, then key and
    // value, and the first that applies ends the line, so a "[x]" line that starts with ';' is
    // coloured as a comment.
    void highlightBlock(const QString &line) override
    {
        // Static, so the expression is compiled once and shared by every call. It matches optional
        // blanks, then '[' up to the first ']'.
        static const QRegularExpression section(QStringLiteral(R"(^\s*\[[^\]]*\])"));
        QTextCharFormat sectionFmt;
        sectionFmt.setForeground(QColor(0, 0, 128));
        sectionFmt.setFontWeight(QFont::Bold);
        QTextCharFormat keyFmt;
        keyFmt.setForeground(QColor(128, 0, 0));
        QTextCharFormat commentFmt;
        commentFmt.setForeground(QColor(0, 128, 0));
        commentFmt.setFontItalic(true);
        QTextCharFormat valueFmt;
        valueFmt.setForeground(QColor(0, 0, 255));

        // Trimming lets a comment marker stand after leading blanks. The formats are still applied
        // from column 0 of the untrimmed line, so the whole line turns green.
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) {
            setFormat(0, int(line.size()), commentFmt);
            return;
        }
        const auto m = section.match(line);
        if (m.hasMatch()) {
            // Only the text up to the closing bracket is coloured. Anything after it, such as
            // "[Par1] ; note", keeps the default colour.
            setFormat(0, int(m.capturedEnd()), sectionFmt);
            return;
        }
        // Only the first '=' splits the line. A line that starts with '=' (eq == 0) or has none
        // gets no colour. In "Unit=mm", characters 0..3 take the key colour, the '=' at 4 keeps
        // the default, and 5..6 take the value colour.
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq > 0) {
            setFormat(0, eq, keyFmt);
            setFormat(eq + 1, int(line.size()) - eq - 1, valueFmt);
        }
    }
};

// The "Value" cell is edited with a spin 0..4096, the others with a line.
class TVKLangDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the value column gets a spin box, bounded 0..ValueMax. Every other column uses the
    // default line editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == TVKLangTabModel::ColValue) {
            auto *sb = new QSpinBox(parent);
            sb->setRange(0, TVKLangTabModel::ValueMax);
            return sb;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The model holds the value as text. toInt() yields 0 for text that is not a number, so
        // such a cell opens its spin box at 0.
        if (auto *sb = qobject_cast<QSpinBox *>(editor))
            sb->setValue(index.data(Qt::EditRole).toString().toInt());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *sb = qobject_cast<QSpinBox *>(editor)) {
            // interpretText() takes in digits typed but not yet accepted, so value() matches what
            // is shown. The number goes back as a decimal string because the model keeps text.
            sb->interpretText();
            model->setData(index, QString::number(sb->value()), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }
};

// The language grid: Enter moves to the next cell (also after an entry), and the clipboard keys
// copy, cut and paste blocks of cells as tab-separated text.
class TVKLangGridView : public QTableView
{
public:
    using QTableView::QTableView;

    // An entry still open in a cell is stored before a command works on the grid.
    void commitOpenEditor()
    {
        // Does nothing unless a cell editor is open.
        if (state() != EditingState)
            return;
        // The editor is found as the focused widget. It is only committed when it lies inside the
        // grid's viewport, so focus in another widget leaves the grid alone.
        QWidget *ed = QApplication::focusWidget();
        if (ed && viewport()->isAncestorOf(ed)) {
            commitData(ed);
            // Calls the base closeEditor directly with NoHint, which bypasses the override below.
            // The current cell therefore does not step on after the commit.
            QTableView::closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    // The Enter and clipboard keys are taken over only when the model is a TVKLangTabModel and no
    // editor is open. While a cell is being edited, every key goes to the base view and the
    // editor.
    void keyPressEvent(QKeyEvent *e) override
    {
        auto *m = qobject_cast<TVKLangTabModel *>(model());
        if (m && state() != EditingState) {
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                moveNext();
                return;
            }
            if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut)) {
                const QModelIndexList sel = selectionModel()->selectedIndexes();
                if (sel.isEmpty())
                    return;
                // Builds the bounding rectangle of the selected cells. With contiguous selection
                // this is the selected block itself. For example, cells (2,1) and (3,2) give top
                // 2, bottom 3, left 1 and right 2.
                int top = sel.front().row(), bottom = top, left = sel.front().column(), right = left;
                for (const QModelIndex &i : sel) {
                    top = std::min(top, i.row());
                    bottom = std::max(bottom, i.row());
                    left = std::min(left, i.column());
                    right = std::max(right, i.column());
                }
                QApplication::clipboard()->setText(m->CopyText(top, left, bottom, right));
                // Cut first copies the block, then empties each selected cell one by one through
                // SetCell.
                if (e->matches(QKeySequence::Cut))
                    for (const QModelIndex &i : sel)
                        m->SetCell(i.row(), i.column(), QString());
                return;
            }
            if (e->matches(QKeySequence::Paste)) {
                // Paste is anchored at the current cell, and nothing happens without one. How far
                // the text spreads is up to PasteText.
                const QModelIndex at = currentIndex();
                if (at.isValid())
                    m->PasteText(at.row(), at.column(), QApplication::clipboard()->text());
                return;
            }
        }
        QTableView::keyPressEvent(e);
    }
    // Enter in an editor closes it with SubmitModelCache. The base view gets NoHint in its place,
    // so its own handling of that hint is skipped, and the cursor then steps to the next cell.
    // Other hints pass through unchanged.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            moveNext();
    }

private:
    // Steps right and wraps to column 0 of the next row. With 10 columns, (4,9) goes to (5,0). On
    // the last cell of the last row the cursor stays.
    void moveNext()
    {
        const QModelIndex i = currentIndex();
        if (!i.isValid() || !model())
            return;
        int r = i.row(), c = i.column() + 1;
        if (c >= model()->columnCount()) {
            c = 0;
            ++r;
        }
        if (r < model()->rowCount())
            setCurrentIndex(model()->index(r, c));
    }
};

} // namespace

// ---------------------------------------------------------------- "Help"

void TFormEditScale::buildHelpPage()
{
    // The help logic for this recipe lives in HelpEditor, which is parented to the form. The
    // widgets below only show and forward.
    HelpEditor = new TVKEditHelp(Editor->Recipe(), this);
    auto *v = new QVBoxLayout(OPText);
    v->setContentsMargins(4, 4, 4, 4);
    // The two toolbars sit side by side on one row, and the stretch pushes them to the left.
    auto *bars = new QHBoxLayout;
    TBText = new QToolBar(OPText);
    TBText->setObjectName(QStringLiteral("TBText"));
    TBText->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bars->addWidget(TBText);
    TBHelpText = new QToolBar(OPText);
    TBHelpText->setObjectName(QStringLiteral("TBHelpText"));
    TBHelpText->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bars->addWidget(TBHelpText);
    bars->addStretch(1);
    v->addLayout(bars);

    // Actions are parented to the form and only named here. Their captions come from
    // textPagesLanguage.
    const auto makeAction = [this](const char *name) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actLangSave = makeAction("actLangSave");
    actFind = makeAction("actFind");
    actReplace = makeAction("actReplace");
    actHelpOpen = makeAction("actHelpOpen");
    actOpenHelp = makeAction("actOpenHelp");
    actOpenMain = makeAction("actOpenMain");
    actOpenInstrument = makeAction("actOpenInstrument");
    actHelpRefresh = makeAction("actHelpRefresh");
    actFind->setShortcut(QKeySequence::Find);
    // WidgetWithChildrenShortcut limits Find and Replace to times when focus is inside the Help
    // page.
    actFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actReplace->setShortcut(QKeySequence::Replace);
    actReplace->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcuts only work on a widget the actions are added to, so they are added to the page
    // itself as well as to the toolbar.
    OPText->addActions({actFind, actReplace});

    TBText->addAction(actLangSave);
    TBText->addAction(actFind);
    TBText->addAction(actReplace);
    PopupHelpOpen = new QMenu(this);
    PopupHelpOpen->setObjectName(QStringLiteral("PopupHelpOpen"));
    PopupHelpOpen->addActions({actOpenHelp, actOpenMain, actOpenInstrument});
    btnHelpOpen = new QToolButton(TBText);
    btnHelpOpen->setObjectName(QStringLiteral("btnHelpOpen"));
    btnHelpOpen->setDefaultAction(actHelpOpen);
    btnHelpOpen->setMenu(PopupHelpOpen);
    // Split button: clicking the face triggers actHelpOpen, and the arrow opens the menu.
    btnHelpOpen->setPopupMode(QToolButton::MenuButtonPopup);
    TBText->addWidget(btnHelpOpen);

    lblHelpNumPar = new QLabel(TBHelpText);
    TBHelpText->addWidget(lblHelpNumPar);
    SEHelpNumPar = new QSpinBox(TBHelpText);
    SEHelpNumPar->setObjectName(QStringLiteral("SEHelpNumPar"));
    // The test bar picks the parameter number 1..255 and starts at 1.
    SEHelpNumPar->setRange(1, 255);
    SEHelpNumPar->setValue(1);
    TBHelpText->addWidget(SEHelpNumPar);
    TBHelpText->addAction(actHelpRefresh);
    // Shown once a help file is open; its room is kept meanwhile, so the row of bars and the
    // memo under it do not move when it appears.
    VKKeepRoomWhenHidden(TBHelpText);
    TBHelpText->setVisible(false);

    auto *split = new QSplitter(Qt::Vertical, OPText);
    MemoTag = new QPlainTextEdit(split);
    MemoTag->setObjectName(QStringLiteral("MemoTag"));
    MemoTag->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    MemoTag->setFont(mono);
    // The highlighter is parented to the memo's document and lives as long as it.
    new TVKIniHighlighter(MemoTag->document());
    pnlHelpTest = new QTextBrowser(split);
    pnlHelpTest->setObjectName(QStringLiteral("pnlHelpTest"));
    // With links not followed, a click in the test preview never replaces the preview's content.
    pnlHelpTest->setOpenLinks(false);
    pnlHelpTest->setVisible(false);
    // Extra height is shared 3:2 between the memo and the test panel.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split, 1);

    // Stays disabled until HelpEditor reports a state that allows saving.
    actLangSave->setEnabled(false);
    connect(HelpEditor, &TVKEditHelp::stateChanged, this, &TFormEditScale::updateHelpActions);
    connect(MemoTag, &QPlainTextEdit::textChanged, this, [this] {
        // The "loading" property is set while openHelp fills the memo. That text change is
        // therefore not reported as an edit.
        if (!MemoTag->property("loading").toBool())
            HelpEditor->MemoChanged();
    });
    // HelpEditor reads the memo text and the chosen parameter through these callbacks when it
    // needs them, instead of holding the widgets.
    HelpEditor->MemoText = [this] { return MemoTag->toPlainText(); };
    HelpEditor->SelectedPar = [this] { return SEHelpNumPar->value(); };
    connect(actLangSave, &QAction::triggered, this, [this] {
        // The reload happens only when Save reports success. On failure the memo keeps the user's
        // text.
        if (HelpEditor->Save(MemoTag->toPlainText(), SEHelpNumPar->value()))
            openHelp();   // the memo shows what the file now holds
    });
    connect(actHelpOpen, &QAction::triggered, this, &TFormEditScale::openHelp);
    // The face of the split button and the first menu entry open the help the same way.
    connect(actOpenHelp, &QAction::triggered, this, &TFormEditScale::openHelp);
    // "Open Main" and "Open Instrument" do nothing.
    connect(actFind, &QAction::triggered, this, [this] { showFindDialog(false); });
    connect(actReplace, &QAction::triggered, this, [this] { showFindDialog(true); });
    // Refresh renders the help of the parameter chosen in the test bar.
    connect(actHelpRefresh, &QAction::triggered, this, &TFormEditScale::helpTestRefresh);
}

void TFormEditScale::openHelp()
{
    // OpenHelp returns the file's text. Opened() tells whether it may be shown.
    const QString t = HelpEditor->OpenHelp();
    if (!HelpEditor->Opened())
        return;   // told; the memo keeps what it shows
    // The flag brackets setPlainText, so filling the memo does not count as a change.
    MemoTag->setProperty("loading", true);
    MemoTag->setPlainText(t);
    MemoTag->setProperty("loading", false);
    // An empty memo over a missing file says so, and where what is typed will go.
    MemoTag->setPlaceholderText(HelpEditor->FileMissing()
                                    ? text("HelpNoFile", "No help file yet (%1): what you type goes under the section of the "
                                                         "parameter chosen in the Test bar.")
                                          .arg(HelpEditor->HelpPath())
                                    : QString());
    // Refreshes Save and the test bar now, as opening may have changed both.
    updateHelpActions();
}

// Both states come from HelpEditor. This runs on each stateChanged and after each open.
void TFormEditScale::updateHelpActions()
{
    actLangSave->setEnabled(HelpEditor->SaveEnabled());
    TBHelpText->setVisible(HelpEditor->TestBarVisible());
}

QString TFormEditScale::LoadHelp(const QString &numPar, const QString &title, const QString &unit,
                                 const QString &description) const
{
    // Other code gets a parameter's help text through the form. The work is done by HelpEditor.
    return HelpEditor->LoadHelp(numPar, title, unit, description);
}

void TFormEditScale::helpTestRefresh()
{
    // The panel first appears on the first Refresh. It is cleared before the new HTML is set.
    pnlHelpTest->setVisible(true);
    pnlHelpTest->clear();
    // The help is produced as the program's rich text and converted to Qt HTML for the browser.
    pnlHelpTest->setHtml(VKRichText::toQtHtml(HelpEditor->HelpTest(SEHelpNumPar->value())));
}

void TFormEditScale::showFindDialog(bool replace)
{
    // Find and Replace each keep their own dialog. It is built on first use and found again by
    // object name among the form's children.
    const QString name = replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog");
    auto *dlg = findChild<QDialog *>(name);
    if (!dlg) {
        dlg = new QDialog(this);
        dlg->setObjectName(name);
        dlg->setWindowTitle(replace ? text("ReplaceTitle", "Replace") : text("FindTitle", "Find"));
        auto *g = new QGridLayout(dlg);
        auto *what = new QLineEdit(dlg);
        what->setObjectName(QStringLiteral("txtFind"));
        g->addWidget(new QLabel(text("FindWhat", "Find what:"), dlg), 0, 0);
        g->addWidget(what, 0, 1);
        auto *next = new QPushButton(text("FindNext", "Find Next"), dlg);
        next->setDefault(true);
        g->addWidget(next, 0, 2);
        // Searches downwards from the cursor; at the end the cursor stays where it was.
        const auto findNext = [this, what] { return !what->text().isEmpty() && MemoTag->find(what->text()); };
        connect(next, &QPushButton::clicked, dlg, [findNext] {
            // A failed search only beeps. The dialog stays open.
            if (!findNext())
                QApplication::beep();
        });
        if (replace) {
            auto *with = new QLineEdit(dlg);
            with->setObjectName(QStringLiteral("txtReplace"));
            g->addWidget(new QLabel(text("ReplaceWith", "Replace with:"), dlg), 1, 0);
            g->addWidget(with, 1, 1);
            auto *one = new QPushButton(text("ReplaceOne", "Replace"), dlg);
            auto *all = new QPushButton(text("ReplaceAll", "Replace All"), dlg);
            g->addWidget(one, 1, 2);
            g->addWidget(all, 2, 2);
            connect(one, &QPushButton::clicked, dlg, [this, what, with, findNext] {
                QTextCursor c = MemoTag->textCursor();
                // The selection is replaced only when it matches the search text, ignoring case as
                // the search does. Then the next match is selected, so repeated clicks replace
                // match by match.
                if (c.hasSelection() && c.selectedText().compare(what->text(), Qt::CaseInsensitive) == 0)
                    c.insertText(with->text());
                if (!findNext())
                    QApplication::beep();
            });
            connect(all, &QPushButton::clicked, dlg, [this, what, with] {
                if (what->text().isEmpty())
                    return;
                // The edit block opened on c spans the whole loop, so all replacements form one
                // undo step.
                QTextCursor c = MemoTag->textCursor();
                c.beginEditBlock();
                // Replace All always starts at the top of the memo, whatever the cursor position.
                MemoTag->moveCursor(QTextCursor::Start);
                // Each successful find selects the next match. Inserting replaces that selection
                // and leaves the cursor after the new text, so the search carries on from there
                // until find fails.
                while (MemoTag->find(what->text()))
                    MemoTag->textCursor().insertText(with->text());
                c.endEditBlock();
            });
        }
        auto *close = new QPushButton(text("FindClose", "Close"), dlg);
        // Close takes the first free row: row 3 under the two replace buttons, or row 1 in the
        // find dialog.
        g->addWidget(close, replace ? 3 : 1, 2);
        connect(close, &QPushButton::clicked, dlg, &QDialog::hide);
    }
    if (auto *what = dlg->findChild<QLineEdit *>(QStringLiteral("txtFind"))) {
        // Each time the dialog is shown, a one-line selection in the memo becomes the search text.
        // QTextCursor marks line breaks in selectedText as ParagraphSeparator, so a multi-line
        // selection is not used.
        const QString sel = MemoTag->textCursor().selectedText();
        if (!sel.isEmpty() && !sel.contains(QChar::ParagraphSeparator))
            what->setText(sel);
        // The search text is selected and focused, so typing replaces it at once.
        what->selectAll();
        what->setFocus();
    }
    // The dialog is modeless. raise() brings an already open dialog back to the front.
    dlg->show();
    dlg->raise();
}

// ---------------------------------------------------------------- "Language Text"

void TFormEditScale::buildLanguagePage()
{
    LangEditor = new TVKEditLang(Editor->Recipe(), nullptr, this);
    auto *v = new QVBoxLayout(OPLanguage);
    v->setContentsMargins(4, 4, 4, 4);

    const auto makeAction = [this](const char *name) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actXlsExport = makeAction("actXlsExport");
    actCsvExport = makeAction("actCsvExport");
    actImpInstrXls = makeAction("actImpInstrXls");
    actImpMainXls = makeAction("actImpMainXls");
    actImpCsv = makeAction("actImpCsv");
    actPrintLanguage = makeAction("actPrintLanguage");
    actLangInsert = makeAction("actLangInsert");
    actLangDelete = makeAction("actLangDelete");
    actLangFind = makeAction("actLangFind");
    actLangFind->setCheckable(true);
    actSaveLanguage = makeAction("actSaveLanguage");
    actSaveMainLanguage = makeAction("actSaveMainLanguage");
    // Kept disabled. updateLangActions also disables it each time it runs.
    actSaveMainLanguage->setEnabled(false);
    actLoadLanguage = makeAction("actLoadLanguage");
    actLoadMainLanguage = makeAction("actLoadMainLanguage");
    actLangFindNext = makeAction("actLangFindNext");

    auto *bars = new QHBoxLayout;
    // Captures bars by reference, so each bar is added to the row in the order of the calls.
    const auto makeBar = [&](const char *name) {
        auto *b = new QToolBar(OPLanguage);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bars->addWidget(b);
        return b;
    };
    TBLanguage = makeBar("TBLanguage");
    TBPrint = makeBar("TBPrint");
    TBEdit = makeBar("TBEdit");
    TBLanguageFile = makeBar("TBLanguageFile");
    v->addLayout(bars);

    // With a main action the button is split: the face runs the action and the arrow opens the
    // menu. Without one, the whole button opens the menu. The object name, menu name plus
    // "Button", is how textPagesLanguage finds the button again.
    const auto menuButton = [this](QToolBar *bar, QMenu *menu, QAction *main) {
        auto *b = new QToolButton(bar);
        b->setMenu(menu);
        if (main) {
            b->setDefaultAction(main);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            b->setPopupMode(QToolButton::InstantPopup);
        }
        b->setObjectName(menu->objectName() + QStringLiteral("Button"));
        bar->addWidget(b);
        return b;
    };
    MenuLangExport = new QMenu(this);
    MenuLangExport->setObjectName(QStringLiteral("MenuLangExport"));
    MenuLangExport->addActions({actXlsExport, actCsvExport});
    MenuLangImport = new QMenu(this);
    MenuLangImport->setObjectName(QStringLiteral("MenuLangImport"));
    MenuLangImport->addActions({actImpInstrXls, actImpMainXls, actImpCsv});
    menuButton(TBLanguage, MenuLangExport, nullptr);
    menuButton(TBLanguage, MenuLangImport, nullptr);
    TBPrint->addAction(actPrintLanguage);
    TBEdit->addActions({actLangInsert, actLangDelete, actLangFind});
    // The file's name takes what the bars leave, after them: a long name never squeezes a bar
    // nor moves its buttons.
    lblLanguageFile = new QLabel(OPLanguage);
    lblLanguageFile->setObjectName(QStringLiteral("lblLanguageFile"));
    // Ignored lets the label shrink below the width of its text, so the name is cut instead of
    // widening the row.
    lblLanguageFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QToolBar *b : {TBLanguage, TBPrint, TBEdit, TBLanguageFile})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bars->addWidget(lblLanguageFile, 1);
    QFont bold = lblLanguageFile->font();
    bold.setBold(true);
    lblLanguageFile->setFont(bold);
    MenuSaveLanguage = new QMenu(this);
    MenuSaveLanguage->setObjectName(QStringLiteral("MenuSaveLanguage"));
    MenuSaveLanguage->addActions({actSaveLanguage, actSaveMainLanguage});
    MenuLoadLanguage = new QMenu(this);
    MenuLoadLanguage->setObjectName(QStringLiteral("MenuLoadLanguage"));
    MenuLoadLanguage->addActions({actLoadLanguage, actLoadMainLanguage});
    btnSaveLanguage = menuButton(TBLanguageFile, MenuSaveLanguage, actSaveLanguage);
    btnLoadLanguage = menuButton(TBLanguageFile, MenuLoadLanguage, actLoadLanguage);

    SGLanguage = new TVKLangGridView(OPLanguage);
    SGLanguage->setObjectName(QStringLiteral("SGLanguage"));
    SGLanguage->setModel(LangEditor->Model());
    SGLanguage->setItemDelegate(new TVKLangDelegate(SGLanguage));
    // Any key typed on a cell starts editing it, beside double clicks and clicks on a selected
    // cell.
    SGLanguage->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Contiguous selection keeps every selection one rectangle, which is the block that copy and
    // cut work on.
    SGLanguage->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SGLanguage->verticalHeader()->setDefaultSectionSize(20);
    SGLanguage->setContextMenuPolicy(Qt::CustomContextMenu);
    // One design width per column, ColCount entries. Each is widened by 20 pixels when applied.
    const int widths[TVKLangTabModel::ColCount] = {80, 80, 50, 50, 129, 130, 130, 130, 130, 130};
    for (int c = 0; c < TVKLangTabModel::ColCount; ++c)
        SGLanguage->setColumnWidth(c, widths[c] + 20);
    v->addWidget(SGLanguage, 1);

    pnlLangSearch = new QWidget(OPLanguage);
    pnlLangSearch->setObjectName(QStringLiteral("pnlLangSearch"));
    auto *footer = new QHBoxLayout(pnlLangSearch);
    footer->setContentsMargins(0, 0, 0, 0);
    txtLangSearch = new QLineEdit(pnlLangSearch);
    txtLangSearch->setObjectName(QStringLiteral("txtLangSearch"));
    txtLangSearch->setClearButtonEnabled(true);
    footer->addWidget(txtLangSearch, 1);
    auto *findNext = new QToolButton(pnlLangSearch);
    findNext->setDefaultAction(actLangFindNext);
    footer->addWidget(findNext);
    // The search row stays hidden until Find is checked.
    pnlLangSearch->setVisible(false);
    v->addWidget(pnlLangSearch);

    PopupLanguage = new QMenu(this);
    PopupLanguage->setObjectName(QStringLiteral("PopupLanguage"));
    PopupLanguage->addActions({actLangInsert, actLangDelete});

    connect(LangEditor, &TVKEditLang::stateChanged, this, &TFormEditScale::updateLangActions);
    connect(actSaveLanguage, &QAction::triggered, this, [this] {
        // A value still being typed in a cell is stored first, so the save includes it.
        static_cast<TVKLangGridView *>(SGLanguage)->commitOpenEditor();
        LangEditor->SaveLanguage();
    });
    connect(actLoadLanguage, &QAction::triggered, LangEditor, &TVKEditLang::LoadLanguage);
    connect(actLoadMainLanguage, &QAction::triggered, LangEditor, &TVKEditLang::LoadMainLanguage);
    connect(actXlsExport, &QAction::triggered, this, [this] { LangEditor->actXlsExport(this); });
    connect(actCsvExport, &QAction::triggered, this, [this] { LangEditor->actCsvExport(this); });
    connect(actImpInstrXls, &QAction::triggered, this, [this] { LangEditor->actImportInstrXls(this); });
    connect(actImpMainXls, &QAction::triggered, this, [this] { LangEditor->actImportMainXls(this); });
    connect(actImpCsv, &QAction::triggered, this, [this] { LangEditor->actImportCsv(this); });
    connect(actPrintLanguage, &QAction::triggered, this,
            [this] { VKShowGridPreview(this, SGLanguage, lblLanguageFile->text().trimmed()); });
    connect(actLangInsert, &QAction::triggered, this, [this] {
        // Inserts at the current row, or at row 0 without a current cell. The cursor is then
        // placed on column 0 of the row just inserted.
        const int row = SGLanguage->currentIndex().isValid() ? SGLanguage->currentIndex().row() : 0;
        LangEditor->Insert(row);
        SGLanguage->setCurrentIndex(LangEditor->Model()->index(row, 0));
    });
    connect(actLangDelete, &QAction::triggered, this, [this] {
        // Without a current cell, Delete does nothing.
        if (SGLanguage->currentIndex().isValid())
            LangEditor->Delete(SGLanguage->currentIndex().row());
    });
    // Find is checkable. Checking it shows the search row and focuses it, and unchecking it hides
    // the row.
    connect(actLangFind, &QAction::toggled, this, [this](bool on) {
        pnlLangSearch->setVisible(on);
        if (on)
            txtLangSearch->setFocus();
    });
    connect(actLangFindNext, &QAction::triggered, this, &TFormEditScale::langFindNext);
    connect(txtLangSearch, &QLineEdit::returnPressed, this, &TFormEditScale::langFindNext);
    connect(SGLanguage, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click on a cell first makes it current, so Insert and Delete act on it. The menu
        // still opens over an empty part of the grid.
        const QModelIndex i = SGLanguage->indexAt(pos);
        if (i.isValid())
            SGLanguage->setCurrentIndex(i);
        PopupLanguage->popup(SGLanguage->viewport()->mapToGlobal(pos));
    });
    // Sets the Save state and the file caption once the page is built.
    updateLangActions();
}

void TFormEditScale::updateLangActions()
{
    // Save follows LangEditor. Save Main Language is disabled on every update.
    actSaveLanguage->setEnabled(LangEditor->SaveLanguageEnabled());
    actSaveMainLanguage->setEnabled(false);
    lblLanguageFile->setText(LangEditor->FileCaption());
}

void TFormEditScale::langFindNext()
{
    const QModelIndex from = SGLanguage->currentIndex();
    // The search starts from the current cell, or from (-1, -1) when there is none. Where it goes
    // next and whether it wraps is up to FindNext.
    const QModelIndex hit = LangEditor->Model()->FindNext(txtLangSearch->text(), from.isValid() ? from.row() : -1,
                                                          from.isValid() ? from.column() : -1);
    if (!hit.isValid()) {
        QApplication::beep();
        return;
    }
    // The hit becomes current and is scrolled into view. A miss only beeps and leaves the cursor
    // where it was.
    SGLanguage->setCurrentIndex(hit);
    SGLanguage->scrollTo(hit);
}

void TFormEditScale::textPagesLanguage()
{
    // Uses widgets made by both build functions, so it must run after them. Each caption goes
    // through text(), so an untranslated key keeps the design text.
    TBText->setWindowTitle(text("TBText", "Help Utility"));
    TBHelpText->setWindowTitle(text("TBHelpText", "Test"));
    actLangSave->setText(text("actLangSave", "Save"));
    actFind->setText(text("actFind", "Find"));
    actReplace->setText(text("actReplace", "Replace"));
    actHelpOpen->setText(text("actHelpOpen", "Open Help"));
    // The menu entry shares the caption key of the toolbar action.
    actOpenHelp->setText(text("actHelpOpen", "Open Help"));
    actOpenMain->setText(text("actOpenMain", "Open Main"));
    actOpenInstrument->setText(text("actOpenInstrument", "Open Instrument"));
    lblHelpNumPar->setText(text("lblHelpNumPar", "Par.") + QLatin1Char(' '));
    actHelpRefresh->setText(text("actHelpRefresh", "Refresh"));

    MenuLangExport->setTitle(text("MenuExport", "Export"));
    MenuLangImport->setTitle(text("MenuImport", "Import"));
    // Menu buttons have no action of their own, so they take their menu's title as their text.
    // They are found by the name menuButton gave them.
    for (QMenu *m : {MenuLangExport, MenuLangImport})
        if (auto *b = TBLanguage->findChild<QToolButton *>(m->objectName() + QStringLiteral("Button")))
            b->setText(m->title());
    TBLanguage->setWindowTitle(text("TBLanguage", "Language"));
    TBPrint->setWindowTitle(text("TBPrint", "Print"));
    TBEdit->setWindowTitle(text("TBEdit", "Edit"));
    actXlsExport->setText(text("actXlsExport", "XLS Export"));
    actCsvExport->setText(text("actCsvExport", "CSV Export"));
    actImpInstrXls->setText(text("actImpInstrXls", "Import Instr.  XLS File"));
    actImpMainXls->setText(text("actImpMainXls", "Import Main XLS FIle"));
    actImpCsv->setText(text("actImpCsv", "Import File CSV"));
    actPrintLanguage->setText(text("actPrintLanguage", "Print Language"));
    actLangInsert->setText(text("actLangInsert", "Insert"));
    actLangDelete->setText(text("actLangDelete", "Delette"));
    actLangFind->setText(text("actLangFind", "Find"));
    actSaveLanguage->setText(text("actSaveLanguage", "Save Language"));
    actSaveMainLanguage->setText(text("actSaveMainLanguage", "Save Main Language"));
    actLoadLanguage->setText(text("actLoadLanguage", "Load Language"));
    actLoadMainLanguage->setText(text("actLoadMainLanguage", "Load Main Language"));
    actLangFindNext->setText(text("actLangFindNext", "Find Next"));
    txtLangSearch->setPlaceholderText(text("txtLangSearch", "Search the grid"));
}
