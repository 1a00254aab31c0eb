// The send rule on its own: the account every send keeps (recipe download, VK sends, fast settings),
// driven through Begin, Plan, Record, NotHeld and LockNotConfirmed as a sender drives it, and what
// it then says: whether the send is whole, whether it stopped and why, and what did not go.
#include "VKTransferEngine.h"
#include "test_transfer_support.h"

#include <string>
#include <vector>

using namespace rectest;

namespace {

using O = TVKSendLedger::Outcome;

struct Step {
    enum Kind { Begin, Plan, Record, NotHeld, Lock } kind;
    int key = 0;
    O outcome = O::Confirmed;
    bool goesOn = true;   // what Record answers: the sender may write on
};

Step begin() { return {Step::Begin}; }
Step plan(int key) { return {Step::Plan, key}; }
Step record(int key, O o, bool goesOn) { return {Step::Record, key, o, goesOn}; }
Step notHeld(int key) { return {Step::NotHeld, key}; }
Step lockNotConfirmed(int reg) { return {Step::Lock, reg}; }

struct LedgerCase {
    const char *what;
    std::vector<Step> steps;
    bool whole;
    bool stopped;
    bool bySilence;
    std::vector<int> confirmed, notWritten, refused;
    QString headline;
    std::vector<QString> reportHas, reportLacks;
};

const QString kStopped = QStringLiteral("The unit stopped answering: the send stopped and wrote nothing more.");
const QString kLock = QStringLiteral("The unit did not confirm the lock word written to register 1");

} // namespace

TEST(SendLedger, SaysWhatASendDidAndOnlyThat)
{
    MessageLog texts;
    const LedgerCase cases[] = {
        {"every value confirmed",
         {begin(), plan(1), plan(2), plan(3), record(1, O::Confirmed, true), record(2, O::Confirmed, true),
          record(3, O::Confirmed, true)},
         true, false, false, {1, 2, 3}, {}, {}, QString(), {}, {kStopped}},
        {"one value refused: the send goes on and lists it",
         {begin(), plan(1), plan(2), plan(3), record(1, O::Confirmed, true), record(2, O::Refused, true),
          record(3, O::Confirmed, true)},
         false, false, false, {1, 3}, {2}, {2},
         QStringLiteral("Partly sent: 2 of 3 parameters written; the unit now holds a mix of the old and the new recipe"),
         {QStringLiteral("Not written: P2 (refused by the unit)")}, {kStopped}},
        {"a silence stops the send",
         {begin(), plan(1), plan(2), plan(3), record(1, O::Confirmed, true), record(2, O::NoAnswer, false)},
         false, true, true, {1}, {2, 3}, {},
         QStringLiteral("Partly sent: 1 of 3 parameters written; the unit now holds a mix of the old and the new recipe"),
         {kStopped, QStringLiteral("Not written: P2, P3")}, {}},
        // A new send forgets the last one's silence, its stop and its notes: one refused value later is
        // a send that went on, not one whose unit stopped answering.
        {"a new send after one stopped by a silence",
         {begin(), plan(1), plan(2), record(1, O::NoAnswer, false), lockNotConfirmed(1), begin(), plan(1), plan(2),
          plan(3), record(1, O::Confirmed, true), record(2, O::Refused, true), record(3, O::Confirmed, true)},
         false, false, false, {1, 3}, {2}, {2},
         QStringLiteral("Partly sent: 2 of 3 parameters written; the unit now holds a mix of the old and the new recipe"),
         {QStringLiteral("Not written: P2 (refused by the unit)")}, {kStopped, kLock}},
        // Every value went, but the lock word did not go back: the unit may stay open, which is no
        // "sent".
        {"every value confirmed, the lock not",
         {begin(), plan(1), plan(2), record(1, O::Confirmed, true), record(2, O::Confirmed, true), lockNotConfirmed(1)},
         false, false, false, {1, 2}, {}, {},
         QStringLiteral("Partly sent: 2 of 2 parameters written; the unit now holds a mix of the old and the new recipe"),
         {kLock}, {kStopped, QStringLiteral("Not written")}},
        {"a value answered but not held when read back",
         {begin(), plan(4), plan(5), record(4, O::Confirmed, true), record(5, O::Confirmed, true), notHeld(5)},
         false, false, false, {4}, {5}, {},
         QStringLiteral("Partly sent: 1 of 2 parameters written; the unit now holds a mix of the old and the new recipe"),
         {QStringLiteral("Not written: P5 (not held by the unit when read back)")}, {kStopped}},
        {"a refused value written again and confirmed",
         {begin(), plan(1), record(1, O::Refused, true), record(1, O::Confirmed, true)},
         true, false, false, {1}, {}, {}, QString(), {}, {}},
        {"an unanswered write of no planned value (an unlock word) stops the send before its values",
         {begin(), plan(1), plan(2), record(-1, O::NoAnswer, false)},
         false, true, true, {}, {1, 2}, {}, QStringLiteral("Not sent: the unit confirmed none of the 2 parameters"),
         {kStopped}, {QStringLiteral("Not written")}},
        {"nothing planned is never whole", {begin()}, false, false, false, {}, {}, {}, QString(), {}, {}},
    };
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.what);
        TVKSendLedger ledger;
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Step::Begin: ledger.Begin(); break;
            case Step::Plan: ledger.Plan(s.key, QStringLiteral("P%1").arg(s.key)); break;
            case Step::Record: EXPECT_EQ(ledger.Record(s.key, s.outcome), s.goesOn) << "record of " << s.key; break;
            case Step::NotHeld: ledger.NotHeld(s.key); break;
            case Step::Lock: ledger.LockNotConfirmed(s.key); break;
            }
        }
        EXPECT_EQ(ledger.Whole(), c.whole);
        EXPECT_EQ(ledger.Stopped(), c.stopped);
        EXPECT_EQ(ledger.StoppedBySilence(), c.bySilence);
        EXPECT_EQ(ledger.Confirmed(), c.confirmed);
        EXPECT_EQ(ledger.NotWritten(), c.notWritten);
        EXPECT_EQ(ledger.Refused(), c.refused);
        const QString report = ledger.Report();
        // A whole send has nothing to report; any other says so.
        EXPECT_EQ(report.isEmpty(), c.whole) << report.toStdString();
        if (!c.headline.isEmpty())
            EXPECT_TRUE(report.startsWith(c.headline)) << report.toStdString();
        for (const QString &t : c.reportHas)
            EXPECT_TRUE(report.contains(t)) << t.toStdString() << " missing from: " << report.toStdString();
        for (const QString &t : c.reportLacks)
            EXPECT_FALSE(report.contains(t)) << t.toStdString() << " in: " << report.toStdString();
    }
}
