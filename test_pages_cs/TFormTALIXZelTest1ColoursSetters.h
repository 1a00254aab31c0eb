#pragma once
// Small helpers shared by the two files of the C-family TEST page (the layout and the rest):
// setters that touch a control only when its state changes, and the page's colours.
#include "TVKTalixZelPage.h"
#include "VKFuncLang.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace VKTalixZelForm {

inline constexpr uint32_t clScannerNormal = 0xA3DCA6;
inline constexpr uint32_t clGreen = 0x008000;
inline constexpr uint32_t clRed = 0x0000FF;
inline constexpr uint32_t clLimitNormal = 0x0080FF;
inline constexpr uint32_t clButtonOn = 0xF5B49C;
inline constexpr uint32_t clButtonOff = 0xF5D8CA;
inline constexpr uint32_t clPage = 0xFDEADA;
inline constexpr uint32_t clPopup = 0xFAF1E9;

inline void setText(QLabel *l, const QString &t)
{
    if (l && l->text() != t)
        l->setText(t);
}

inline void setText(QAbstractButton *b, const QString &t)
{
    if (b && b->text() != t)
        b->setText(t);
}

inline void setText(QLineEdit *e, const QString &t)
{
    if (e && e->text() != t)
        e->setText(t);
}

// Property of the controls a page never shows, whatever its refresh would make of them.
inline constexpr const char *kHiddenForGood = "vkHiddenForGood";

inline void setVis(QWidget *w, bool v)
{
    if (!w)
        return;
    if (v && w->property(kHiddenForGood).toBool())
        v = false;
    // What the unit's state shows and hides keeps its room, so that nothing around it moves
    // between off line, on line and a unit that stopped answering.
    if (!w->property(kHiddenForGood).toBool() && !w->sizePolicy().retainSizeWhenHidden()) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
    if (w->isHidden() == v)
        w->setVisible(v);
}

// The selector buttons show a switch in one of its two positions.
inline QString switchText(int image)
{
    return image == 1 ? LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("SwitchOn"), QStringLiteral("ON"))
                      : LNG_Text(QStringLiteral("TEST_ZEL"), QStringLiteral("SwitchOff"), QStringLiteral("OFF"));
}

inline QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

} // namespace VKTalixZelForm
