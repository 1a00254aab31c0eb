#pragma once
// What a TEST page shows of its link to the unit, the same on every page: a status line that
// says when the unit does not answer or the port is gone, or that a write failed, and every value
// that came from the unit shown as stale (greyed; lights and gauges then show no state) while it
// is not current: on line until the page has shown a whole reading of the unit made after it went
// on line, until the first good poll after a failure, off line after having been on line, and
// after a failed search.
//
// Greying disables the parts of the page's value area that hold no control the user needs off
// line (the on-line button, the address, the log-in label, the status line itself: KeepUsable).
// A part the page itself had disabled is left as it was when the values are current again.
#include "VKAreaGreyer.h"
#include "VKTestSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QWidget;

class VKLinkView : public QObject
{
    Q_OBJECT
public:
    // valueArea: the widget whose contents came from the unit; status: the page's status line
    // (hidden while the link is good). Both belong to the page.
    VKLinkView(TVKTestSession &session, QWidget *valueArea, QLabel *status, QObject *parent = nullptr);

    // The value area, where the page builds it after the view was made.
    void SetValueArea(QWidget *valueArea) { m_grey.SetArea(valueArea); }
    // A further part greyed with the value area: a pop-up window of the page, a panel laid over it.
    void AddValueArea(QWidget *area) { m_grey.AddArea(area); }
    // Controls that stay usable while the values are stale.
    void KeepUsable(QWidget *w);
    // A text from the unit that sits among kept controls (the search label's "Found" or firmware
    // text): greyed while stale all the same, and readable again as soon as a search starts.
    void GreyWhenStale(QWidget *w);
    // What the page shows is not current.
    bool Stale() const { return m_stale; }
    // Greys again, while stale, what the page enabled meanwhile.
    void Regrey() { m_grey.Regrey(); }
    TVKTestSession &Session() const { return m_session; }
    // The status line's text for a link state ("" when the link is good).
    static QString StatusText(TVKLinkState state);
    // The status line's text after a write that failed or was refused (said below the link's).
    static QString WriteFailedText();
    // Why the page was taken off line without the user asking; shown in the status line while
    // the page stays off line (gone once it goes on line or a search starts).
    void ShowOffLineReason(const QString &why);
    // The status line's reason when the port was closed for a change of its settings or for a
    // connection test.
    static QString PortSettingsText();
    static QString ConnectionTestText();
    // Every text the status line may say, in the active language: the line keeps room for each
    // of them wherever a page places it.
    static QStringList LineTexts();

private:
    static QString JoinLineTexts(const QStringList &texts);
    void apply();
    void setStale(bool stale);
    void ungreyTexts();

    TVKTestSession &m_session;
    VKAreaGreyer m_grey;
    std::vector<QPointer<QWidget>> m_texts;
    std::vector<QPointer<QWidget>> m_textsGreyed;
    QPointer<QLabel> m_status;
    QString m_offLineReason;
    bool m_fromUnit = false;   // the page has shown something that came from the unit
    bool m_stale = false;
};
