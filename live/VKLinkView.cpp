#include "VKLinkView.h"

#include "VKFuncLang.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

VKLinkView::VKLinkView(TVKTestSession &session, QWidget *valueArea, QLabel *status, QObject *parent)
    : QObject(parent), m_session(session), m_area(valueArea), m_status(status)
{
    if (m_status) {
        m_status->setStyleSheet(QStringLiteral("QLabel { color: #C00000; font-weight: bold; }"));
        m_status->hide();
        KeepUsable(m_status);
    }
    connect(&m_session, &TVKTestSession::onlineChanged, this, [this](bool on) {
        if (on)
            m_fromUnit = true;
        apply();
    });
    connect(&m_session, &TVKTestSession::linkChanged, this, [this] { apply(); });
    connect(&m_session, &TVKTestSession::searchFinished, this, [this] { apply(); });
}

QString VKLinkView::StatusText(TVKLinkState state)
{
    switch (state) {
    case TVKLinkState::Live: break;
    case TVKLinkState::NoAnswer: return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkNoAnswer"));
    case TVKLinkState::PortLost: return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkPortLost"));
    }
    return {};
}

void VKLinkView::KeepUsable(QWidget *w)
{
    if (w)
        m_keep.emplace_back(w);
}

void VKLinkView::apply()
{
    const bool online = m_session.OnLine();
    const TVKLinkState link = m_session.Link();
    if (m_status) {
        const QString text = online ? StatusText(link) : QString();
        m_status->setText(text);
        m_status->setVisible(!text.isEmpty());
    }
    setStale(m_fromUnit && (!online || link != TVKLinkState::Live));
}

void VKLinkView::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    if (stale) {
        if (m_area)
            greyOut(m_area);
    } else {
        for (const QPointer<QWidget> &w : m_greyed)
            if (w)
                w->setEnabled(true);
        m_greyed.clear();
    }
    emit staleChanged(stale);
}

bool VKLinkView::keeps(QWidget *w) const
{
    return std::any_of(m_keep.begin(), m_keep.end(), [w](const QPointer<QWidget> &k) { return k == w; });
}

void VKLinkView::greyOut(QWidget *w)
{
    for (QWidget *c : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || keeps(c))
            continue;
        const bool holdsKept = std::any_of(m_keep.begin(), m_keep.end(),
                                           [c](const QPointer<QWidget> &k) { return k && c->isAncestorOf(k); });
        if (holdsKept) {
            greyOut(c);
        } else if (!c->testAttribute(Qt::WA_ForceDisabled)) {
            c->setEnabled(false);
            m_greyed.emplace_back(c);
        }
    }
}
