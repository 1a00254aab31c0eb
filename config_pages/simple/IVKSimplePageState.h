#pragma once
// What the frame of a Simple page (TVKSimpleFrame) shows of its page and hands on to it. The list
// pages and the guided pages answer it alike; their items are counted from 0 in menu order.
#include "IVKSimpleMainPage.h"

#include <QString>
#include <Qt>

class IVKSimplePageState : public IVKSimpleMainPage
{
public:
    // The note box takes at most this many typed characters.
    static constexpr int NoteMaxTyped = 200;

    virtual int MenuItemCount() const = 0;
    virtual bool MenuItemIsHeader(int i) const = 0;
    virtual QString MenuItemCaption(int i) const = 0;
    virtual bool MenuItemVisible(int i) const = 0;
    // Picture index of the item, -1 for none.
    virtual int MenuItemImage(int i) const = 0;

    virtual QString Title() const = 0;
    virtual QString NameText() const = 0;
    virtual QString NoteText() const = 0;
    // The summary in the program's markup; empty shows nothing.
    virtual QString Summary() const = 0;

    virtual void FormShow() = 0;
    // The user edited the note box / clicked it.
    virtual void NoteChanged(const QString &text) = 0;
    virtual void NoteClick() = 0;
    // A mouse press on the title; true when the menu level changed.
    virtual bool TitleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
};
