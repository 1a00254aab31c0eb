#pragma once
// Tool panels that slide in over a page from its right edge. Closed, only a column of handles
// shows at the edge, one per panel, each with an arrow and its caption written upwards; a click
// on a handle slides its panel in (or back out). Each panel has a lock: a locked panel comes out,
// stays out and stays in front of the page. The panels live outside the page's layouts, start
// below an anchor widget (the page's head row, which they never cover) and follow the page's size.
#include <QFrame>
#include <QPointer>
#include <QString>

#include <vector>

class QPropertyAnimation;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class VKSlidePanels : public QFrame
{
    Q_OBJECT
public:
    // Width of the handle column; a page keeps this much room free at its right edge.
    static constexpr int HandleWidth = 26;

    // Lies over `host`, which it follows (size, showing).
    explicit VKSlidePanels(QWidget *host);
    ~VKSlidePanels() override;

    // ---- the panels, in the order of their handles ----
    int addItem(QWidget *content, const QString &caption);
    // A panel taken out earlier comes back with its handle, lock and width.
    int insertItem(int index, QWidget *content, const QString &caption);
    // Takes a panel out: its handle goes, its contents stay alive out of sight for a later insert.
    void removeItem(int index);
    int indexOf(const QWidget *content) const;
    int count() const { return static_cast<int>(m_items.size()); }
    QWidget *widget(int index) const;
    QString itemText(int index) const;
    // The panel shown when out (no sliding).
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    // The handle and the lock of a panel.
    QToolButton *handle(int index) const;
    QToolButton *lockButton(int index) const;
    bool isLocked(int index) const;
    // Caption of every lock button.
    void setLockText(const QString &text);

    // The panels start below this widget of the host (none: at the host's top).
    void setTopAnchor(QWidget *anchor);
    // Width of a panel when out, without the handle column; 0 uses the common width.
    void setOpenWidth(int width);
    // Also for a panel taken out for now.
    void setItemOpenWidth(const QWidget *content, int width);
    // The panel opens as wide as its contents ask, plus margin, however they grow after (texts of
    // another language, values from a unit), and follows them while it is out.
    void setItemFitsContents(QWidget *content, int margin);

    // Slides the shown panel in (true) or out; animated while the host is visible.
    void slide(bool open);
    // Shows panel `index` and slides it in.
    void slideIn(int index);
    // Out, or sliding out.
    bool isOpen() const { return m_open; }
    // Where the panels stand, open or closed, at the host's present size.
    QRect place(bool open) const;
    // Back to its place for the present state, in front of the page.
    void reposition();

signals:
    // A handle brought its panel in.
    void slidIn(int index);
    // A panel was locked (true) or unlocked.
    void lockChanged(int index, bool locked);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Item {
        QWidget *content = nullptr;
        QWidget *page = nullptr;   // lock row and contents, in the stack
        QScrollArea *scroll = nullptr;
        QToolButton *handle = nullptr;
        QToolButton *lock = nullptr;
        int openWidth = 0;
        int fitMargin = -1;   // >= 0: as wide as the contents ask, plus this
    };
    void handleClicked(QToolButton *h);
    void lockToggled(QToolButton *l, bool locked);
    int indexOfHandle(const QObject *o) const;
    void updateHandles();
    int openWidth() const;

    QWidget *m_host;
    QPointer<QWidget> m_anchor;
    QWidget *m_handles = nullptr;
    QVBoxLayout *m_handleColumn = nullptr;
    QStackedWidget *m_stack = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    std::vector<Item> m_items;
    std::vector<Item> m_removed;
    QString m_lockText;
    int m_current = -1;
    int m_openWidth = 440;
    bool m_open = false;
};
