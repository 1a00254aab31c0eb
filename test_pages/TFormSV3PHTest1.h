#pragma once
// TEST page shared by the SOLVARA 1PH, 2PH, 3PH and VK58E 2PH, 3PH models (one instance per
// model), on line through PollingSV.
#include "TVKTestPageForm.h"

class TFormSV3PHTest1 : public TVKTestPageForm
{
    Q_OBJECT
public:
    explicit TFormSV3PHTest1(QWidget *parent = nullptr);
    ~TFormSV3PHTest1() override;

    // Stops the scanner, clears the on-line flags, releases the button, frees PollingSV.
    void GoOffLine() override;

    // Parameters whose live values are averaged over 10 samples for the SOLVARA and VK58E models.
    static constexpr int AveragedParams[6] = {31, 32, 33, 34, 35, 8};

protected:
    IVKTestPoller &Poller() override;

private:
    void FormCreate();
};
