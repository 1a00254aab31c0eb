#pragma once
// Read dialog of the VK47 (VK58M) and VK64 recipes: the unit's address, for the VK47 the load
// wiring (which the unit does not report), and "READ". Global FormSimpleUpLoad. The read routines
// work without the dialog too; the main window's Upload calls them directly.
#include "TVKSimpleTransferForm.h"
#include "VKSimpleTransfer.h"

#include <optional>

class QComboBox;
class QGroupBox;

class TFormSimpleUpLoad : public TVKSimpleTransferForm
{
    Q_OBJECT
public:
    explicit TFormSimpleUpLoad(QWidget *parent = nullptr);
    ~TFormSimpleUpLoad() override;

    // Read the unit into the VK47 / VK64 recipe. The success message shows only when Sender is a
    // read dialog, whose stated load wiring the VK47 recipe takes with the values. True when
    // every register was read (the recipe then holds them); otherwise the recipe is unchanged.
    static bool VK47UpLoad(QObject *Sender);
    static bool VK64UpLoad(QObject *Sender);

    void btnSendRecClick();
    void CBConnectionChange(int item);
    void CBPhasesChange(int item);
    // The load wiring chosen so far (phases 0 until they are chosen); none before a choice.
    std::optional<TVKWiring47> Wiring() const { return m_wiring; }

    QFrame *pnlVK58M = nullptr;
    QLabel *lblConnection = nullptr;
    QComboBox *CBConnection = nullptr;
    QLabel *lblPhases = nullptr;
    QComboBox *CBPhases = nullptr;
    QGroupBox *GBCfg_HB = nullptr;

protected:
    void Prepare() override;
    bool SendEnabled() const override { return m_readEnabled; }
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool m_readEnabled = true;
    std::optional<TVKWiring47> m_wiring;
};

extern TFormSimpleUpLoad *FormSimpleUpLoad;
TFormSimpleUpLoad *VKFormSimpleUpLoad();
