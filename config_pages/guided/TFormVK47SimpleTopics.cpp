/*
 * The VK47 Simple page's topic pages, each a frame of choices, some with value editors, that reads
 * and writes the VK47 recipe only through VK47Topics. TVK47OptionTopic shows the choice
 * VK47Topics::View derives from the recipe and passes a click to VK47Topics::Choose.
 * TVK47ValueTopic adds editors whose typed values go through VK47Topics::Commit, with the range
 * and hint refreshed on focus. The heater-break page also keeps a size list and a send box. A
 * refresh applies the size first, so its editors show the set current on the right scale.
 */
#include "TFormVK47SimpleTopics.h"

#include "TVKRecipes.h"
#include "VKGuidedRules.h"
#include "VK47SimpleTopics.h"

#include "VKParamListDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

// Each pointer is set by its page's constructor and handed to VKForgetPage, with the page, by its
// destructor.
TFormVK47SimpleLoad *FormVK47SimpleLoad = nullptr;
TFormVK47SimplePhases *FormVK47SimplePhases = nullptr;
TFormVK47SimpleCommandType *FormVK47SimpleCommandType = nullptr;
TFormVK47SimpleFiringType *FormVK47SimpleFiringType = nullptr;
TFormVK47SimpleFiringOpt *FormVK47SimpleFiringOpt = nullptr;
TFormVK47SimpleOutPar *FormVK47SimpleOutPar = nullptr;
TFormVK47SimpleHB *FormVK47SimpleHB = nullptr;

namespace {
// The design-time caption of a topic: page is used directly as the index, so it must be 0..7, with
// 0 giving an empty caption.
const char *titleDesign(int page)
{
    static const char *const designs[] = {"", "Load", "Phases", "Command type", "Firing type",
                                          "Firing options", "Output parameters", "Heater break"};
    return designs[page];
}
} // namespace

TVK47OptionTopic::TVK47OptionTopic(TVKRecipesVK47 &rec, int page, QWidget *parent)
    : TVKTopicPage(rec, page, titleDesign(page), parent), m_vk(&rec)
{
}

void TVK47OptionTopic::RefreshData()
{
    // The view holds which option is checked and which options are enabled, both derived from the
    // recipe for this page.
    const TVKTopicView v = VK47Topics::View(m_page, *m_vk);
    ShowChoice(v.checked, v.enabled);
}

QString TVK47OptionTopic::HelpSection(int n) const { return VK47Topics::HelpSection(m_page, n); }

void TVK47OptionTopic::OptionClicked(int tag)
{
    // The choice is written to the recipe before the help for the clicked option is shown.
    VK47Topics::Choose(m_page, *m_vk, tag);
    VKHelp(tag);
}

TFormVK47SimpleLoad::TFormVK47SimpleLoad(TVKRecipesVK47 &rec, QWidget *parent) : TVK47OptionTopic(rec, VK47Topics::Load, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleLoad"));
    // Tags 1..5 are what VK47Topics::Choose receives for the Load page; the last argument is the
    // text used in place of the picture.
    AddOption(1, "RDCfg_Wiring1", "Pag1Item1", "One Phase", "ImgLoad1", QStringLiteral("1~"));
    AddOption(2, "RDCfg_Wiring2", "Pag1Item2", "Delta 3 Wires", "ImgLoad2", QStringLiteral("\u0394 3"));
    AddOption(3, "RDCfg_Wiring3", "Pag1Item3", "Delta 6 Wires", "ImgLoad3", QStringLiteral("\u0394 6"));
    AddOption(4, "RDCfg_Wiring4", "Pag1Item4", "Star 3 wires", "ImgLoad4", QStringLiteral("Y 3"));
    AddOption(5, "RDCfg_Wiring5", "Pag1Item5", "Star 4 Wires", "ImgLoad5", QStringLiteral("Y 4"));
    FormVK47SimpleLoad = this;
}

TFormVK47SimpleLoad::~TFormVK47SimpleLoad() { VKForgetPage(FormVK47SimpleLoad, this); }

TFormVK47SimplePhases::TFormVK47SimplePhases(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47OptionTopic(rec, VK47Topics::Phases, parent)
{
    setObjectName(QStringLiteral("FormVK47SimplePhases"));
    AddOption(1, "RBCfg_Phases1", "Pag2Item1", "1", "Img1", QStringLiteral("1 \u03A6"));
    AddOption(2, "RBCfg_Phases2", "Pag2Item2", "2", "Img2", QStringLiteral("2 \u03A6"));
    AddOption(3, "RBCfg_Phases3", "Pag2Item3", "3", "Img3", QStringLiteral("3 \u03A6"));
    FormVK47SimplePhases = this;
}

TFormVK47SimplePhases::~TFormVK47SimplePhases() { VKForgetPage(FormVK47SimplePhases, this); }

TFormVK47SimpleCommandType::TFormVK47SimpleCommandType(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47OptionTopic(rec, VK47Topics::CommandType, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleCommandType"));
    AddOption(1, "RBCfg_CtrlType1", "Pag3Item1", "RS485", "ImgLoad1", QStringLiteral("RS485"));
    AddOption(2, "RBCfg_CtrlType2", "Pag3Item2", "Analog", "Image1", QStringLiteral("0-10V"));
    AddOption(3, "RBCfg_CtrlType3", "Pag3Item3", "SSR", "Image2", QStringLiteral("SSR"));
    FormVK47SimpleCommandType = this;
}

TFormVK47SimpleCommandType::~TFormVK47SimpleCommandType() { VKForgetPage(FormVK47SimpleCommandType, this); }

// ---- pages with value editors ----

using E = VK47Topics::Editor;

TVK47ValueTopic::TVK47ValueTopic(TVKRecipesVK47 &rec, int page, QWidget *parent) : TVK47OptionTopic(rec, page, parent) {}

TVKStepDoubleSpinBox *TVK47ValueTopic::AddEditor(E e, const char *labelName, const char *key, const char *design,
                                                 const QString &unit, int row)
{
    // The definition gives the editor's name, tag, decimals, step and whether typing is allowed.
    const VK47Topics::TVKEditorDef &d = VK47Topics::EditorDef(e);
    // Typed values are checked by the recipe's limits, not clamped by the box.
    TVKStepDoubleSpinBox *ed =
        AddValueEditor(e, d.name, d.tag, {d.decimals, -99999, 99999, double(d.step)}, labelName, key, design, unit, row);
    // Arrows only: keys other than the steps and moving on are swallowed by the frame.
    if (!d.typing)
        ed->setProperty("ArrowsOnly", true);
    return ed;
}

void TVK47ValueTopic::StoreEditor(int e, double value)
{
    // Refused in words: the box shows what the recipe holds, not what was typed.
    if (!VK47Topics::Commit(static_cast<E>(e), *m_vk, value))
        ShowEditor(e, VK47Topics::EditorShown(static_cast<E>(e), *m_vk));
}

QString TVK47ValueTopic::EditorFocused(int e)
{
    // The maximum is set again on each focus because it depends on the recipe and on the size
    // maximum the page holds, which the heater-break page changes with the size.
    Editor(e)->setMaximum(VK47Topics::EditorMaximum(static_cast<E>(e), *m_vk, sizeMaximum()));
    return VK47Topics::EditorHint(static_cast<E>(e), *m_vk);
}

void TVK47ValueTopic::RefreshData()
{
    // Choices first, then every editor's shown value and enabled state from the recipe.
    TVK47OptionTopic::RefreshData();
    ShowEditors([this](int e) { return VK47Topics::EditorShown(static_cast<E>(e), *m_vk); },
                [this](int e) { return VK47Topics::EditorEnabled(static_cast<E>(e), *m_vk); });
}

void TVK47ValueTopic::OptionClicked(int tag)
{
    // The base class writes the choice and shows its help.
    TVK47OptionTopic::OptionClicked(tag);
    // The option's own editors follow the choice; the values are shown again as stored.
    RefreshData();
}

TFormVK47SimpleFiringType::TFormVK47SimpleFiringType(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47ValueTopic(rec, VK47Topics::FiringType, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleFiringType"));
    AddOption(1, "RBType1", "Pag4Item1", "ZC-Zero Crossing", "Img1", QStringLiteral("ZC"));
    AddOption(2, "RBType2", "Pag4Item2", "SC-Single Cycle", "Img2", QStringLiteral("SC"));
    AddOption(3, "RBType3", "Pag4Item3", "BF-Burst", "Img3", QStringLiteral("BF"));
    AddOption(4, "RBType4", "Pag4Item4", "PA-Phase Angle", "Img4", QStringLiteral("PA"));
    // The burst count sits on the row below the four firing options; its label is made by
    // AddEditor under GBOptions.
    AddEditor(E::Burst, "lblCfg_Burst", "Pag4Item3Note1", "N\u00B0 Burst", QString(), NextRow());
    // Found by name so RefreshData can enable it together with its editor.
    lblCfg_Burst = GBOptions->findChild<QLabel *>(QStringLiteral("lblCfg_Burst"));
    FormVK47SimpleFiringType = this;
}

TFormVK47SimpleFiringType::~TFormVK47SimpleFiringType() { VKForgetPage(FormVK47SimpleFiringType, this); }

void TFormVK47SimpleFiringType::RefreshData()
{
    TVK47ValueTopic::RefreshData();
    // The label follows the editor's enabled state, which the chosen firing type decides.
    lblCfg_Burst->setEnabled(VK47Topics::EditorEnabled(E::Burst, *m_vk));
}

TFormVK47SimpleFiringOpt::TFormVK47SimpleFiringOpt(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47ValueTopic(rec, VK47Topics::FiringOpt, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleFiringOpt"));
    AddOption(1, "RBType1", "Pag5Item1", "None", "Img1", QStringLiteral("\u2014"));
    AddOption(2, "RBType2", "Pag5Item2", "S  -Soft Start", "Img2", QStringLiteral("S"));
    AddOption(3, "RBType3", "Pag5Item3", "DT-Delay Trig.", "Img3", QStringLiteral("DT"));
    // Each option's editor sits on its own row.
    Grid()->removeWidget(Option(2));
    // Options 2 and 3 are moved to rows 1 and 2 so the unlabelled Soft Start and Delay Trig
    // editors, placed on those rows, sit beside them.
    Grid()->removeWidget(Option(3));
    Grid()->addWidget(Option(2), 1, 1);
    Grid()->addWidget(Option(3), 2, 1);
    AddEditor(E::SoftStart, nullptr, "", "", QStringLiteral("x10 msec."), 1);
    AddEditor(E::DelayTrig, nullptr, "", "", QStringLiteral("msec."), 2);
    FormVK47SimpleFiringOpt = this;
}

TFormVK47SimpleFiringOpt::~TFormVK47SimpleFiringOpt() { VKForgetPage(FormVK47SimpleFiringOpt, this); }

TFormVK47SimpleOutPar::TFormVK47SimpleOutPar(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47ValueTopic(rec, VK47Topics::OutPar, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleOutPar"));
    // Each output parameter takes one row: its picture in column 0, its label and editor on the
    // same row.
    int row = NextRow();
    AddPicture(1, "Image1", QStringLiteral("P %"), row, 0);
    AddEditor(E::PowerScal, "lblCfg_PowerScale", "Pag6Item1", "Power scale", QStringLiteral("%"), row);
    row = NextRow();
    AddPicture(2, "Image2", QStringLiteral("SSR"), row, 0);
    AddEditor(E::SsrOn, "lblCfg_SSROn", "Pag6Item2", "SSR on", QStringLiteral("%"), row);
    row = NextRow();
    AddPicture(3, "Image3", QStringLiteral("T"), row, 0);
    AddEditor(E::CycleTime, "lblCfg_CycleTime", "Pag6Item3", "Cycle time", QStringLiteral("ms"), row);
    FormVK47SimpleOutPar = this;
}

TFormVK47SimpleOutPar::~TFormVK47SimpleOutPar() { VKForgetPage(FormVK47SimpleOutPar, this); }

TFormVK47SimpleHB::TFormVK47SimpleHB(TVKRecipesVK47 &rec, QWidget *parent) : TVK47ValueTopic(rec, VK47Topics::HB, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleHB"));
    int row = NextRow();
    AddPicture(1, "Image2", QStringLiteral("I set"), row, 0);
    // Heater-break set current send box, on the picture's row in column 1.
    CBSetCur = new QCheckBox(Text("Pag7Item1", "Send"), GBOptions);
    CBSetCur->setObjectName(QStringLiteral("CBSetCur"));
    Grid()->addWidget(CBSetCur, row, 1);
    row = NextRow();
    Item1Nota1 = new QLabel(Text("Pag7Item1Note1", "Size"), GBOptions);
    Item1Nota1->setObjectName(QStringLiteral("Item1Nota1"));
    Grid()->addWidget(Item1Nota1, row, 1);
    VKSetRurspan = new QComboBox(GBOptions);
    VKSetRurspan->setObjectName(QStringLiteral("VKSetRurspan"));
    // One item per heater-break size, so the item index is the size index that SetSize and
    // SizeItem use.
    for (int i = 0; i < VKGuidedRules::VK47HBSizeCount; ++i)
        VKSetRurspan->addItem(QStringLiteral("%1A").arg(VKGuidedRules::VK47HBSize(i).sizeA));
    Grid()->addWidget(VKSetRurspan, row, 2);
    row = NextRow();
    AddEditor(E::HBSet, "Item1Nota2", "Pag7Item1Note2", "Current Set", QStringLiteral("A"), row);
    // Found by name so RefreshData can enable it with the send box.
    Item1Nota2 = GBOptions->findChild<QLabel *>(QStringLiteral("Item1Nota2"));
    row = NextRow();
    AddPicture(2, "ImgLoad1", QStringLiteral("%"), row, 0);
    AddEditor(E::HBSens, "lblCfg_HBSen", "Pag7Item2", "Sensitivity", QStringLiteral("%"), row);
    row = NextRow();
    AddPicture(3, "Image1", QStringLiteral("t"), row, 0);
    AddEditor(E::HBDelay, "lblCfg_HBDelay", "Pag7Item3", "Delay", QStringLiteral("msec"), row);
    // User-only signals: clicked and activated are not emitted when RefreshData sets the box or
    // the list.
    connect(CBSetCur, &QCheckBox::clicked, this, &TFormVK47SimpleHB::CBSetCurClick);
    connect(VKSetRurspan, &QComboBox::activated, this, &TFormVK47SimpleHB::VKSetRurspanChange);
    FormVK47SimpleHB = this;
}

TFormVK47SimpleHB::~TFormVK47SimpleHB() { VKForgetPage(FormVK47SimpleHB, this); }

void TFormVK47SimpleHB::RefreshData()
{
    // The size shown and the set current's limit agree: the size is applied before the editors
    // show the set current on its scale.
    const int max = VK47Topics::ApplySize(*m_vk);
    // The base refresh runs after the size is applied, so the set current is shown on the scale of
    // the applied size.
    TVK47ValueTopic::RefreshData();
    const int item = VK47Topics::SizeItem(*m_vk);
    {
        // Blocked so that showing the stored state emits none of their signals.
        const QSignalBlocker b1(VKSetRurspan), b2(CBSetCur);
        VKSetRurspan->setCurrentIndex(item);
        CBSetCur->setChecked(m_vk->HBSet->Enabled);
    }
    // A negative result means no new limit, so the size maximum held from before stays.
    if (max >= 0)
        m_sizeMax = max;
    // The set current's label is enabled only while the set current is to be sent.
    Item1Nota2->setEnabled(m_vk->HBSet->Enabled);
}

void TFormVK47SimpleHB::CBSetCurClick(bool checked)
{
    // The send flag goes to the recipe, its help is shown, then the refresh re-enables the set
    // current's label and editor to match.
    VK47Topics::SetSend(*m_vk, checked);
    VKHelp(1);
    RefreshData();
}

void TFormVK47SimpleHB::VKSetRurspanChange(int index)
{
    // The chosen size is written to the recipe; a negative result leaves the held maximum as it
    // was, and the next focus on the set current uses the new one.
    const int max = VK47Topics::SetSize(*m_vk, index);
    if (max >= 0)
        m_sizeMax = max;
}
