#pragma once
// Eight address switches in a row, switch k standing for bit k-1 (weight 2^(k-1)). As on the
// units' own switches, the position captioned "On" is a clear bit (0): a user copying the picture
// onto the unit sets the same address.
// Clicking a switch or pressing its number key (1..8) while focused toggles it and tells the owner;
// setValue and setBit from code redraw without any signal, so a refresh never looks like a user
// change.
#include <QString>
#include <QWidget>

class DipSwitch8 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Count = 8;

    explicit DipSwitch8(QWidget *parent = nullptr);

    // The eight bits as a number 0..255.
    int value() const { return m_bits; }
    void setValue(int v);
    // Switch k (1..8).
    bool bit(int k) const;
    void setBit(int k, bool on);
    // Toggles switch k as a click does (signals included).
    void toggleByUser(int k);

    // The captions above a clear and a set switch (the "On" one comes from the language tables).
    void setCaptions(const QString &on, const QString &off);
    // Caption shown above switch k: the "On" caption while its bit is clear.
    QString captionOf(int k) const { return bit(k) ? m_off : m_on; }
    // Switch under a point of the widget (1..8), 0 outside every switch.
    int switchAt(const QPoint &p) const;
    QRect switchRect(int k) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user changed switch k; value() already holds the new bits.
    void switchChanged(int k, bool on);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int m_bits = 0;
    QString m_on = QStringLiteral("On");
    QString m_off = QStringLiteral(" ");
};
