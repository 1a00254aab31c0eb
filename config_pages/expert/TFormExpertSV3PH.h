#pragma once
// Expert page (the full parameter table) of every model but the TALIX M, M 3PH and CL: one
// instance per model. Showing the page rebuilds the rows and starts the refresh; the VK47/VK64
// pages first probe their unit and stay still when it does not answer. Edits go through the
// model family's polling thread; "Fast Tune" opens the TALIX C family's service page.
#include "TVKExpertPage.h"

class TFormExpertSV3PH : public TVKExpertPage
{
    Q_OBJECT
public:
    explicit TFormExpertSV3PH(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormExpertSV3PH() override;

    // Sets FirstRefresh, probes the VK47/VK64 unit (OnLine), starts the refresh.
    void GoOnLine();
    // The on-line test of the edit handlers.
    bool CheckOnline() { return m_table.CheckOnline(); }
    void VKLanguage() override;
    void TBFastTuneClick();

    bool FirstScan = false;
    bool FirstRefresh() const { return m_table.FirstRefresh; }

protected:
    void formShown() override;
};
