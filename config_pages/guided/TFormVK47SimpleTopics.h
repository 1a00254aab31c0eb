/*
 * Declares the VK47 topic pages in two layers: TVK47OptionTopic ties a TVKTopicPage to the VK47
 * recipe and overrides refresh, help sections and option clicks, and TVK47ValueTopic adds hooks
 * for value editors. Each concrete page derives from one of these two. Each page kind has a global
 * pointer that names its docked instance.
 */
#pragma once
// Topic pages of the VK47 guided Simple page that choose one code each: load wiring, phases and
// command type. What they show and store is VK47Topics'.
#include "TVKTopicPage.h"

class TVKRecipesVK47;

// Shared base of the option-only pages and, through TVK47ValueTopic, of the pages with value
// editors.
class TVK47OptionTopic : public TVKTopicPage
{
    Q_OBJECT
public:
    TVK47OptionTopic(TVKRecipesVK47 &rec, int page, QWidget *parent);
    void RefreshData() override;

protected:
    QString HelpSection(int n) const override;
    void OptionClicked(int tag) override;

    // Kept as a pointer to the VK47 recipe so the overrides can read and change it.
    TVKRecipesVK47 *m_vk;
};

class TFormVK47SimpleLoad : public TVK47OptionTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleLoad(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleLoad() override;
};

class TFormVK47SimplePhases : public TVK47OptionTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimplePhases(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimplePhases() override;
};

class TFormVK47SimpleCommandType : public TVK47OptionTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleCommandType(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleCommandType() override;
};

// The docked topic page of each kind, or null.
extern TFormVK47SimpleLoad *FormVK47SimpleLoad;
extern TFormVK47SimplePhases *FormVK47SimplePhases;
extern TFormVK47SimpleCommandType *FormVK47SimpleCommandType;

// ---- pages with value editors ----
#include "VK47SimpleTopics.h"

class QCheckBox;
class QComboBox;
class TVKStepDoubleSpinBox;

// Adds the value-editor hooks. StoreEditor receives a committed value, and EditorFocused returns
// the text for an editor that gains focus. Both take the editor as an int, while AddEditor takes
// the VK47Topics::Editor itself.
class TVK47ValueTopic : public TVK47OptionTopic
{
    Q_OBJECT
public:
    TVK47ValueTopic(TVKRecipesVK47 &rec, int page, QWidget *parent);
    void RefreshData() override;

protected:
    // An editor in row row, with its caption label (may be null) and unit label.
    TVKStepDoubleSpinBox *AddEditor(VK47Topics::Editor e, const char *labelName, const char *key, const char *design,
                                    const QString &unit, int row);
    void OptionClicked(int tag) override;
    void StoreEditor(int e, double value) override;
    QString EditorFocused(int e) override;
    // The base returns 0. Of the pages declared here, only TFormVK47SimpleHB overrides it,
    // returning m_sizeMax.
    virtual double sizeMaximum() const { return 0; }
};

class TFormVK47SimpleFiringType : public TVK47ValueTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleFiringType(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleFiringType() override;
    void RefreshData() override;
    QLabel *lblCfg_Burst = nullptr;
};

class TFormVK47SimpleFiringOpt : public TVK47ValueTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleFiringOpt(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleFiringOpt() override;
};

class TFormVK47SimpleOutPar : public TVK47ValueTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleOutPar(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleOutPar() override;
};

class TFormVK47SimpleHB : public TVK47ValueTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleHB(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleHB() override;
    void RefreshData() override;
    // The user ticked or unticked "Send" / chose a size item.
    void CBSetCurClick(bool checked);
    void VKSetRurspanChange(int index);

    // These pointers start null, so anything that reads them before they are assigned gets a null
    // pointer.
    QCheckBox *CBSetCur = nullptr;
    QComboBox *VKSetRurspan = nullptr;
    QLabel *Item1Nota1 = nullptr;
    QLabel *Item1Nota2 = nullptr;

protected:
    double sizeMaximum() const override { return m_sizeMax; }

private:
    // Starts at 0, the same as the base default, so the HB page reports a size maximum of 0 until
    // this is set.
    double m_sizeMax = 0;
};

extern TFormVK47SimpleFiringType *FormVK47SimpleFiringType;
extern TFormVK47SimpleFiringOpt *FormVK47SimpleFiringOpt;
extern TFormVK47SimpleOutPar *FormVK47SimpleOutPar;
extern TFormVK47SimpleHB *FormVK47SimpleHB;
