#pragma once
// The eight topic pages of the VK64 guided Simple page: load, phases, command type, firing (phase
// angle with soft start), tuning (set voltage, current and power), feedback, heater break and PI
// gains. What they show and store is VK64Topics'; opening a page stores nothing.
#include "TVKTopicPage.h"
#include "VK64SimpleTopics.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TVKRecipesVK64;
class TVKStepDoubleSpinBox;

class TVK64Topic : public TVKTopicPage
{
    Q_OBJECT
public:
    TVK64Topic(TVKRecipesVK64 &rec, int page, QWidget *parent);
    void RefreshData() override;

protected:
    QString HelpSection(int n) const override;
    void OptionClicked(int tag) override;
    void StoreEditor(int e, double value) override;
    QString EditorFocused(int e) override;
    // A value editor of the recipe (engineering, whole numbers) in row row with its caption and
    // unit label; it stores on an arrow step and when a typed edit is committed.
    TVKStepDoubleSpinBox *AddEditor(VK64Topics::Editor e, const char *name, int helpTag, int min, int max, int step,
                                    const char *labelName, const char *key, const char *design, const QString &unit,
                                    int row);
    virtual void editorStored(VK64Topics::Editor) {}

    TVKRecipesVK64 *m_vk;
};

class TFormVK64SimpleLoad : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleLoad(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleLoad() override;
};

class TFormVK64SimplePhases : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimplePhases(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimplePhases() override;
};

class TFormVK64SimpleCommandType : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleCommandType(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleCommandType() override;
};

class TFormVK64SimpleFiringType : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleFiringType(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleFiringType() override;
    void RefreshData() override;

    QLabel *lblFiring = nullptr;
    QLabel *lblFiringOpt = nullptr;
    TVKStepDoubleSpinBox *SE_SoftS = nullptr;
    QLabel *lblFiringOptValue = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showValue();
};

class TFormVK64SimpleTuning : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleTuning(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleTuning() override;
    void RefreshData() override;
    // The user ticked "Send" / chose a voltage or current size.
    void CBSetSendClick(bool checked);
    void CBVoltageChange(int index);
    void CBCurrentChange(int index);

    QCheckBox *CBSetSend = nullptr;
    QLabel *lblVoltage = nullptr, *lblVoltageSize = nullptr, *lblVoltageValue = nullptr;
    QComboBox *CBVoltage = nullptr;
    TVKStepDoubleSpinBox *txtVoltage = nullptr;
    QLabel *lblCurrent = nullptr, *lblCurrentSize = nullptr, *lblCurrentValue = nullptr;
    QComboBox *CBCurrent = nullptr;
    TVKStepDoubleSpinBox *txtCurrent = nullptr;
    QLabel *lblPower = nullptr;
    QLineEdit *txtPower = nullptr;

private:
    void enableTuning(bool on);
    void showPower();
};

class TFormVK64SimpleFeedBack : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleFeedBack(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleFeedBack() override;
};

class TFormVK64SimpleHB : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimpleHB(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleHB() override;
};

class TFormVK64SimplePI : public TVK64Topic
{
    Q_OBJECT
public:
    explicit TFormVK64SimplePI(TVKRecipesVK64 &rec, QWidget *parent = nullptr);
    ~TFormVK64SimplePI() override;
    void RefreshData() override;
    void CBPISendClick(bool checked);

    QCheckBox *CBPISend = nullptr;

private:
    void enableGains(bool on);
};

extern TFormVK64SimpleLoad *FormVK64SimpleLoad;
extern TFormVK64SimplePhases *FormVK64SimplePhases;
extern TFormVK64SimpleCommandType *FormVK64SimpleCommandType;
extern TFormVK64SimpleFiringType *FormVK64SimpleFiringType;
extern TFormVK64SimpleTuning *FormVK64SimpleTuning;
extern TFormVK64SimpleFeedBack *FormVK64SimpleFeedBack;
extern TFormVK64SimpleHB *FormVK64SimpleHB;
extern TFormVK64SimplePI *FormVK64SimplePI;
