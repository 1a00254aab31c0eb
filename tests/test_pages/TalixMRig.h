#pragma once
// The TALIX M / M 3PH / CL TEST page against a simulated unit of the family over the pty.
#include "FamilyPageRig.h"
#include "TFormTALIXTest1.h"
#include "UnitTalixM.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

class TalixMRig : public FamilyPageRig<TFormTALIXTest1, TalixMUnit>
{
public:
    explicit TalixMRig(const std::string &pageKey = "TALIXM", const std::string &unitKey = "",
                       const TalixMUnit::Options &options = TalixMUnit::Options{})
        : FamilyPageRig(pageKey, unitKey, PageShow{}, options)
    {
    }

    // Waits until the thread has read its last block after the requests seen so far, and
    // served the reply (a later request arrived): anything posted before has been written.
    bool waitPass()
    {
        const size_t from = sim.requests();
        return sim.trace().waitFor(
            [from](const std::vector<SimRequest> &t) {
                for (size_t i = from; i + 1 < t.size(); ++i)
                    if (t[i].function == 3 && t[i].address == 56 && t[i].count == 11)
                        return true;
                return false;
            },
            3000);
    }
    // Waits for a whole pass of the thread and shows it with one tick.
    bool waitShown()
    {
        if (!waitPass() || !page->Session().ThreadExists())
            return false;
        page->Session().TickNow();
        return page->lblMonFiring->text().contains(QStringLiteral(": "));
    }
};
