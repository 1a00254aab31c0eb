#pragma once
// The column of collapsible HTML help panels that the guided pages, wizards and transfer dialogs
// show beside their controls. Each panel has a caption bar (click to fold) and an HTML body that
// takes the height its text needs.
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class QToolButton;
class QVBoxLayout;

// Look of the panels, given by the main window to the help reader.
struct TVKHelpPanelStyler {
    QColor captionBackground{0x61, 0xA8, 0xAD};
    QColor captionText{Qt::white};
    QColor bodyBackground{Qt::white};
    QColor border{0xB0, 0xC4, 0xDE};
    QFont captionFont;
};

// Turns the program's help markup into what Qt's rich text understands (VCL colour names such as
// clRed or clBlue become #rrggbb).
QString VKHelpToQtHtml(const QString &html);

class TVKHelpPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TVKHelpPanel(QWidget *parent = nullptr);

    void SetStyler(const TVKHelpPanelStyler *styler);
    void SetCaption(const QString &caption);
    QString Caption() const { return m_caption; }
    // Text as given (program markup); shown converted.
    void SetText(const QString &html);
    QString Text() const { return m_text; }
    void SetCollapsed(bool collapsed);
    bool Collapsed() const;

private:
    QToolButton *m_head = nullptr;
    QLabel *m_body = nullptr;
    QString m_caption;
    QString m_text;
};

class TVKHelpPanelGroup : public QFrame
{
    Q_OBJECT
public:
    explicit TVKHelpPanelGroup(QWidget *parent = nullptr);

    int PanelCount() const { return m_panels.size(); }
    TVKHelpPanel *Panel(int i) const { return m_panels.value(i); }
    TVKHelpPanel *LastPanel() const { return m_panels.isEmpty() ? nullptr : m_panels.last(); }
    TVKHelpPanel *AddPanel();
    void ClearPanels();

private:
    QVBoxLayout *m_column = nullptr;
    QList<TVKHelpPanel *> m_panels;
};
