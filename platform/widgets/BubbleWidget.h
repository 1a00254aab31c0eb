#pragma once
// A speech-bubble shaped window: rounded body with a pointer on one corner, a rich-text label and a
// small close button. The timed behaviour of the program's balloon lives in the app's TFormBallon.
#include <QPainterPath>
#include <QWidget>

class QLabel;
class QToolButton;

class BubbleWidget : public QWidget
{
    Q_OBJECT
public:
    enum PointerPos { TopLeft, TopRight, BottomLeft, BottomRight };

    explicit BubbleWidget(QWidget *parent = nullptr);

    void setPointerPosition(PointerPos p);
    void setBubbleColor(const QColor &c);
    void setHtml(const QString &html);   // the program's markup, converted
    QString html() const { return m_html; }
    QLabel *label() const { return m_label; }
    QToolButton *closeButton() const { return m_close; }

    static constexpr int PointerIndent = 30;
    static constexpr int Rounding = 20;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void layoutChildren();
    QPainterPath bubblePath() const;
    void updateShape();
    PointerPos m_pointer = TopLeft;
    QColor m_color;
    QString m_html;
    QLabel *m_label;
    QToolButton *m_close;
};
