#pragma once
// Fieldbus-module settings page: opens the module's CONFIG.INI, shows its description, version and
// addresses, and saves the edited addresses back into the same file. It talks to no unit.
#include "IUnsavedEdits.h"
#include "VKGatrel.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QStackedWidget;
class QToolButton;

class TFormGatrel : public QWidget, public IUnsavedEdits
{
    Q_OBJECT
public:
    explicit TFormGatrel(QWidget *parent = nullptr);
    ~TFormGatrel() override;

    // Edited addresses not yet saved into the open file.
    bool HasUnsavedEdits() const override;
    QString UnsavedEditsName() const override;
    bool SaveUnsavedEdits() override;

    void OpenConf();
    void SaveConf();
    // Opens the file without asking (what OpenConf does after the dialog).
    bool OpenFile(const QString &fileName);
    const VKGatrelConf &Conf() const { return m_conf; }

    QAction *actOpenConf = nullptr;
    QAction *actSave = nullptr;
    QToolButton *TBOpen = nullptr;
    QToolButton *TBSave = nullptr;

    // The list pager: entries on the left select the pages on the right.
    QWidget *PPPagerMain = nullptr;
    QListWidget *PagerList = nullptr;
    QStackedWidget *PagerPages = nullptr;
    QListWidgetItem *HeaderInformation = nullptr, *ItemDescription = nullptr, *HeaderFieldbus = nullptr,
                    *ItemProfinet = nullptr, *ItemProfibus = nullptr, *ItemModbusTCP = nullptr,
                    *HeaderModbusRTU = nullptr, *ItemMaster = nullptr, *ItemSlave = nullptr, *ItemGatrel = nullptr;
    QWidget *PPDescription = nullptr, *PPProfinetIO = nullptr, *PPProfibus = nullptr, *PPModbusTCP = nullptr;
    QLabel *pnlDescription = nullptr;
    QLabel *pnlInstruction = nullptr;
    QSpinBox *SEProfibusAddress = nullptr;
    QLineEdit *EditAddress = nullptr, *EditSNMask = nullptr, *EditGateway = nullptr;

    void SelectPage(QWidget *page);
    QWidget *CurrentPage() const;
    bool EntryShown(QListWidgetItem *item) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QListWidgetItem *addEntry(const QString &text, QWidget *page, bool header);
    void edited();
    // Save is ready while the fields differ from the file, or the open changed what they showed.
    void updateMark();
    // The typed Profibus address is committed: one outside the module's range is refused.
    void ProfibusAddressCommitted();
    VKGatrelConf m_conf;
    int m_lastFbAddr = 1;
    bool m_openMark = false;   // the open changed the shown values: counts as an edit until saved
};

extern TFormGatrel *FormGatrel;
// Creates the page when none exists, shows it (not modal) and raises it.
void VKOpenGatrel(QWidget *parent = nullptr);
