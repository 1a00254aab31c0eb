#pragma once
// The modal progress window of a recipe upload or download (global FormDownUpload, created on
// first use and kept). It finds the unit, runs the transfer engine inside its modal loop and
// closes itself when the engine ends; the user cannot close it meanwhile.
#include "VKTransferEngine.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TVKRecipesSV3PH;

class TFormDownUpload : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDownUpload(QWidget *parent = nullptr);
    ~TFormDownUpload() override;

    // Upload into / download from the active recipe with the active instrument: unit search
    // under the wait box "Searching...", then the transfer shown modally. Returns FoundUnit once
    // the window has closed (false when the unit was not found or, for the upload, was of another
    // model). False at once when the active recipe is not table-driven or has no parameter table
    // (the reason shown, no search).
    bool VKUpload();
    bool VKDownLoad();
    // lblModel := "Model: " + the recipe's display name.
    void VKGetModelDetail();
    void DownloadSpecial(uint16_t progress) { Engine.DownloadSpecial(progress); }

    bool FoundUnit() const { return Engine.FoundUnit; }
    // The last transfer was an upload and the recipe took the unit's values. A read the unit cut,
    // or one that never began, took nothing: whoever asked for it shows the recipe as it was.
    bool UploadTaken() const { return m_lastUpload && Engine.LastResult() == TVKTransferEngine::Result::Done; }
    uint16_t IndiceScansione() const { return Engine.IndiceScansione; }

    TVKTransferEngine Engine;
    QProgressBar *PBRead = nullptr;
    QLabel *lblLoadPer = nullptr;
    QGroupBox *GBInfo = nullptr;
    QLabel *lblModel = nullptr;
    QLabel *lblOption = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool run(bool upload);
    TVKRecipesSV3PH *m_rec = nullptr;
    bool m_lastUpload = false;
};

extern TFormDownUpload *FormDownUpload;
// FormDownUpload, created on first use.
TFormDownUpload *VKFormDownUpload();
