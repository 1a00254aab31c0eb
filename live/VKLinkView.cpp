/*
 * Drives a page's status line and its stale greying from the session's signals, each of which ends
 * in apply(). apply rebuilds the status text from the on-line flag, the link state, a failed write
 * and the off-line reason, then works out whether the values are stale. setStale turns a change of
 * that into calls to the greyer and into disabling the GreyWhenStale texts. m_fromUnit stays false
 * until the session first goes on line, so a page that was never on line is never greyed.
 */
#include "VKLinkView.h"

#include "VKFuncLang.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

VKLinkView::VKLinkView(TVKTestSession &session, QWidget *valueArea, QLabel *status, QObject *parent)
    : QObject(parent), m_session(session), m_status(status)
{
    m_grey.SetArea(valueArea);
    if (m_status) {
        m_status->setStyleSheet(QStringLiteral("QLabel { color: #C00000; font-weight: bold; }"));
        m_status->hide();
        // The status line is kept usable so that it stays readable while the rest of the area is
        // greyed.
        KeepUsable(m_status);
    }
    connect(&m_session, &TVKTestSession::onlineChanged, this, [this](bool on) {
        // Going off line leaves m_fromUnit set, so that the values shown earlier then count as
        // stale.
        if (on) {
            m_fromUnit = true;
            m_offLineReason.clear();
        }
        apply();
    });
    connect(&m_session, &TVKTestSession::linkChanged, this, [this] { apply(); });
    connect(&m_session, &TVKTestSession::firstReadShown, this, [this] { apply(); });
    connect(&m_session, &TVKTestSession::writeFailedChanged, this, [this] { apply(); });
    connect(&m_session, &TVKTestSession::searchStarted, this, [this] {
        // The found texts become readable at once even though m_stale stays set; they are greyed
        // again only when staleness ends and comes back. apply runs only when there was a reason
        // to remove.
        ungreyTexts();
        if (!m_offLineReason.isEmpty()) {
            m_offLineReason.clear();
            apply();
        }
    });
    connect(&m_session, &TVKTestSession::searchFinished, this, [this] { apply(); });
}

void VKLinkView::GreyWhenStale(QWidget *w)
{
    if (w)
        m_texts.emplace_back(w);
}

void VKLinkView::ungreyTexts()
{
    for (const QPointer<QWidget> &w : m_textsGreyed)
        if (w)
            w->setEnabled(true);
    m_textsGreyed.clear();
}

QString VKLinkView::StatusText(TVKLinkState state)
{
    switch (state) {
    // Live falls through to the empty text, which hides the status line.
    case TVKLinkState::Live: break;
    case TVKLinkState::NoAnswer: return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkNoAnswer"));
    case TVKLinkState::PortLost: return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkPortLost"));
    }
    return {};
}

QString VKLinkView::WriteFailedText()
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_WriteFailed"));
}

QString VKLinkView::PortSettingsText()
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_OffLinePortSettings"));
}

QString VKLinkView::ConnectionTestText()
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_OffLineConnTest"));
}

void VKLinkView::ShowOffLineReason(const QString &why)
{
    // On line the reason would never be shown, because apply shows it only off line.
    if (m_session.OnLine())
        return;
    m_offLineReason = why;
    apply();
}

QStringList VKLinkView::LineTexts()
{
    // A write tried while the unit is gone fails too: the line then says both, one after the other.
    const QString noAnswer = StatusText(TVKLinkState::NoAnswer);
    const QString portLost = StatusText(TVKLinkState::PortLost);
    const QString writeFailed = WriteFailedText();
    // Seven texts: five single ones and the two pairs a failed write can add to a link fault.
    return {noAnswer, portLost, writeFailed, PortSettingsText(), ConnectionTestText(),
            JoinLineTexts({noAnswer, writeFailed}), JoinLineTexts({portLost, writeFailed})};
}

QString VKLinkView::JoinLineTexts(const QStringList &texts)
{
    // One flowing text, not a line each: in a narrow column each may wrap over lines of its
    // own, and a line apiece would need more lines than the line keeps.
    return texts.join(QStringLiteral(" \u00B7 "));
}

void VKLinkView::KeepUsable(QWidget *w)
{
    m_grey.Keep(w);
}

void VKLinkView::apply()
{
    const bool online = m_session.OnLine();
    const TVKLinkState link = m_session.Link();
    if (m_status) {
        QStringList lines;
        // On line the line holds at most the link fault and the failed write; off line it holds
        // only the reason. For example, on line with NoAnswer and a failed write, the line shows
        // both texts joined by the dot. An empty list joins to "", which hides the line.
        if (online && link != TVKLinkState::Live)
            lines << StatusText(link);
        if (online && m_session.WriteFailed())
            lines << WriteFailedText();
        if (!online && !m_offLineReason.isEmpty())
            lines << m_offLineReason;
        const QString text = JoinLineTexts(lines);
        m_status->setText(text);
        m_status->setVisible(!text.isEmpty());
    }
    // For example, on line with the link Live but the first reading not yet shown, the values are
    // stale; with m_fromUnit false they are never stale.
    setStale(m_fromUnit && (!online || link != TVKLinkState::Live || m_session.AwaitingFirstRead()));
}

void VKLinkView::setStale(bool stale)
{
    // Acting only on a change keeps Grey and Restore from repeating and keeps m_textsGreyed from
    // gathering duplicates.
    if (stale == m_stale)
        return;
    m_stale = stale;
    if (stale) {
        m_grey.Grey();
        for (const QPointer<QWidget> &w : m_texts)
            if (w && w->isEnabled()) {
                w->setEnabled(false);
                m_textsGreyed.push_back(w);
            }
    } else {
        m_grey.Restore();
        ungreyTexts();
    }
}
