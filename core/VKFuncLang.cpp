/*
 * Answers every text lookup of the program from two language tables held as file-scope pointers:
 * the active model's table is asked first, then the main table, and the answer loses its trailing
 * blanks. The setters only store pointers the caller owns, so lookups answer "-" or empty until
 * they have run. Parameter-name lookups split one model-table text at the stored dimension into a
 * short display name and a long name. LNG_TranslateCaptions and LNG_LoadMenu push these texts into
 * widgets; LoadMenu does so through a caption sink, with fixed tables that map language keys to
 * component names.
 */
#include "VKFuncLang.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBox>
#include "TLNGLang2System.h"
#include "VKIni.h"

namespace {
// Not owned: the registry and recipe keep these tables alive. Null means no table, and each lookup
// then answers its own default.
TLNGLang2System *mainTable = nullptr;
TLNGLang2System *modelTable = nullptr;
// Length of the short name at the start of each parameter-name text; never negative, because the
// setter clamps it.
int parNameDimension = 0;

// Drops trailing characters up to U+0020, so tabs and CR go as well as spaces: "Open \t\r" gives
// "Open". Leading blanks stay.
QString rightTrimmed(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 0x20)
        --e;
    return s.left(e);
}

// Model table only, with no fallback to the main table: an empty text when no model is active.
QString modelText(const QString &section, const QString &key)
{
    return modelTable ? modelTable->GetString(section, key) : QString();
}
} // namespace

void LNG_SetMainTable(TLNGLang2System *table) { mainTable = table; }

void LNG_SetModelTable(TLNGLang2System *table, int dimension)
{
    modelTable = table;
    // A negative length is stored as 0, so the name lookups take the whole text for the name and
    // nothing for the display name.
    parNameDimension = dimension < 0 ? 0 : dimension;
}

TLNGLang2System *LNG_MainTable() { return mainTable; }
TLNGLang2System *LNG_ModelTable() { return modelTable; }
int LNG_ParNameDimension() { return parNameDimension; }

void LNG_SetRecipeValueSource(std::function<std::optional<uint16_t>(int)> source)
{
    TLNGLang2System::SetRecipeValueSource(std::move(source));
}

// Order: model table, then the main table when there is no model table or the model table answered
// "-", then "-" when there is no main table either.
QString LNG_GetString(const QString &section, const QString &key)
{
    QString text;
    if (modelTable)
        text = modelTable->GetString(section, key);
    // A model table without rows answers an empty text, which is not "-": no fallback then.
    if (!modelTable || text == u"-")
        text = mainTable ? mainTable->GetString(section, key) : QStringLiteral("-");
    // Trimming comes last, so the "-" test above sees the text as the table stores it.
    return rightTrimmed(text);
}

QString LNG_Text(const QString &section, const QString &key, const QString &builtIn)
{
    const QString text = LNG_GetString(section, key);
    // Both empty and "-" count as missing here, unlike in LNG_GetString.
    return text.isEmpty() || text == u"-" ? builtIn : text;
}

void LNG_TranslateCaptions(QWidget *root, const QString &section)
{
    // Returns the text unchanged unless the table has a real translation for its trimmed form.
    auto tr = [&](const QString &text) {
        const QString key = text.trimmed();
        if (key.isEmpty() || Qt::mightBeRichText(text))
            return text;
        const QString t = LNG_GetString(section, key);
        if (t.isEmpty() || t == u"-")
            return text;
        // The blanks around a caption space it from its neighbour: they stay.
        const qsizetype lead = text.indexOf(key);
        // The key begins with a non-blank, so its first occurrence starts right after the leading
        // blanks: " OK " translated as "Ja" gives lead 1 and " Ja ".
        return text.left(lead) + t + text.mid(lead + key.size());
    };
    // findChildren searches recursively, so nested controls are reached. The root is added in
    // front because it is not its own child.
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    // Each widget is handled by the first type in this chain that fits it; a type not listed keeps
    // its texts.
    for (QWidget *w : all) {
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(tr(l->text()));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(tr(b->text()));
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(tr(g->title()));
        else if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                t->setTabText(i, tr(t->tabText(i)));
        else if (auto *x = qobject_cast<QToolBox *>(w))
            for (int i = 0; i < x->count(); ++i)
                x->setItemText(i, tr(x->itemText(i)));
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                c->setItemText(i, tr(c->itemText(i)));
        else if (auto *lw = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < lw->count(); ++i)
                lw->item(i)->setText(tr(lw->item(i)->text()));
    }
    // The title follows the same rule: a rich-text or untranslated title stays as it is.
    root->setWindowTitle(tr(root->windowTitle()));
}

QString LNG_GetStringName(const QString &section, uint16_t parNumber)
{
    // The number becomes a three-digit key: parameter 7 is looked up as "007", and 123 as "123".
    return LNG_GetStringName(section, QString::asprintf("%.3d", int(parNumber)));
}

QString LNG_GetStringName(const QString &section, const QString &key)
{
    // Worked with a dimension of 6: "Temp  Temperature set" gives "Temperature set" here and
    // "Temp" from the display variant. With no model table both give an empty text, not "-".
    return rightTrimmed(modelText(section, key).mid(parNameDimension));
}

QString LNG_GetStringNameDisplay(const QString &section, const QString &key)
{
    // Only the first parNameDimension characters, with trailing blanks dropped; a dimension of 0
    // gives an empty text.
    return rightTrimmed(modelText(section, key).left(parNameDimension));
}

QString LNG_GetStringItem(const QString &section, const QString &key, int value)
{
    // This and the item lookups below ask the model table alone. Without one they answer empty or
    // 0, with no main-table fallback.
    return modelTable ? modelTable->GetStringItem(section, key, value) : QString();
}

int LNG_GetIndexItem(const QString &section, const QString &key, int value)
{
    return modelTable ? modelTable->GetIndexItem(section, key, value) : 0;
}

QStringList LNG_GetStringItems(const QString &section, const QString &key)
{
    return modelTable ? modelTable->GetStringItems(section, key) : QStringList();
}

int LNG_GetStringItemValue(const QString &section, const QString &key, int index)
{
    return modelTable ? modelTable->GetValueItemIndex(section, key, index) : 0;
}

// Only writes the setting; the loaded tables and the texts already shown stay as they are.
void LNG_Change(int language) { VKPutIniValue("LNG", "Lang", QString::number(language)); }

void LNG_LoadMenu(LNGCaptionSink &sink, QVector<LNGModelCaption> &models)
{
    // Each entry names a MENU key and the component that takes its text. Entries whose hint flag
    // is set also use that text as the hint.
    static const struct { const char *key, *target; bool hint; } menu[] = {
        {"File", "mnuFile", false},           {"FileNew", "actNew", true},
        {"FileOpen", "actOpen", true},        {"FileSave", "actSave", true},
        {"FileSaveAs", "actSaveAs", false},   {"FileExit", "actExit", false},
        {"Recipe", "mnuRecipe", false},       {"RecipeDw", "actDownLoad", true},
        {"RecipeUp", "actUpLoad", true},      {"Setting", "mnuSettings", false},
        {"SettingLang", "actLang", true},     {"SettingPort", "actComSet", true},
        {"SettingSpecial", "actSpecial", false}, {"SettingOpt", "actOptions", true},
        {"actVKOrla", "actVKOrla", true},     {"Help", "nmuHelp", false},
    };
    for (const auto &m : menu) {
        const QString text = LNG_GetString("MENU", m.key);
        sink.setCaption(m.target, text);
        if (m.hint)
            sink.setHint(m.target, text);
    }

    sink.setCaption("ITHome", LNG_GetString("MAIN", "Tab1"));

    // MAIN tab keys, used for a model whose own MAIN entry is "-".
    static const struct { const char *model, *fallback; } fallbacks[] = {
        {"VK47", "Tab2"},        {"VK64", "Tab3"},       {"SOLVARA1PH", "Tab10"}, {"SOLVARA2PH", "Tab11"},
        {"SOLVARA3PH", "Tab4"},  {"VK58E2PH", "Tab12"},  {"VK58E3PH", "Tab5"},    {"TALIXM", "Tab7"},
        {"TALIXM3PH", "Tab8"},   {"TALIXCL", "Tab9"},    {"TALIXPC", "Tab13"},    {"TALIXPCRST", "Tab14"},
        {"TALIXC", "Tab15"},     {"TALIXC2PH", "Tab17"}, {"TALIXC3PH", "Tab16"},  {"TALEX", "Tab18"},
        {"TALEX3PH", "Tab19"},
    };
    // Only shown models are looked up by their own key. A hidden model keeps the ModelDisplay it
    // came with, and it too gets a fallback when that is "-". A fallback may itself answer "-",
    // which is then kept.
    for (LNGModelCaption &m : models) {
        if (m.Show)
            m.ModelDisplay = LNG_GetString("MAIN", m.Model);
        if (m.ModelDisplay != u"-")
            continue;
        for (const auto &f : fallbacks)
            if (m.Model == QLatin1String(f.model))
                m.ModelDisplay = LNG_GetString("MAIN", f.fallback);
    }

    // The TALIX PN, PN2 and S items keep their own captions.
    static const struct { const char *model, *item; } items[] = {
        {"VK47", "ITVK58M"},           {"VK64", "ITVK64"},           {"SOLVARA1PH", "ITSOLVARA1PH"},
        {"SOLVARA2PH", "ITSOLVARA2PH"}, {"SOLVARA3PH", "ITSOLVARA3PH"}, {"VK58E2PH", "ITVK58E2PH"},
        {"VK58E3PH", "ITVK58E3PH"},     {"TALIXM", "ITTALIXM"},       {"TALIXM3PH", "ITTalixM3PH"},
        {"TALIXCL", "ITTalixCL"},       {"TALIXPC", "ITTalixPC"},     {"TALIXPCRST", "ITTalixPCRST"},
        {"TALIXC", "ITTalixC"},         {"TALIXC2PH", "ITTalixC2PH"}, {"TALIXC3PH", "ITTalixC3PH"},
        {"TALEX", "ITTaleX"},           {"TALEX3PH", "ITTalex3PH"},   {"TALEX1x3", "ITTalex1x3"},
        {"TALIXHP", "ITTALIXHP"},
    };
    // The first registry entry whose Model equals key, with case counting; null when the registry
    // lacks the model, whose captions are then left untouched.
    auto find = [&](const char *key) -> const LNGModelCaption * {
        for (const LNGModelCaption &m : models)
            if (m.Model == QLatin1String(key))
                return &m;
        return nullptr;
    };
    // Items show the ModelDisplay settled above, so this loop must run after the fallback loop.
    for (const auto &it : items)
        if (const LNGModelCaption *m = find(it.model))
            sink.setCaption(it.item, m->ModelDisplay);

    static const struct { const char *item, *key; } series[] = {
        {"ESVK58Serie", "Group1"},  {"ESSOLVARASerie", "Group2"}, {"ESTalixESerie", "Group3"},
        {"ESTalixSerie", "Group4"}, {"ESTalixCSerie", "Group5"},  {"ESTalixPCSerie", "Group6"},
        {"ESTaleXSerie", "Group7"}, {"ESSystem", "GroupSys"},     {"ITSystemMessage", "TabMsg"},
    };
    // The series groups and the system items take MAIN texts directly.
    for (const auto &s : series)
        sink.setCaption(s.item, LNG_GetString("MAIN", s.key));

    // Tabs: the Simple, Test and Expert captions come from one recipe's Simple-page section, the
    // Scale caption from another's (the TALIX rows borrow the VK47 one).
    static const struct { const char *simple, *test, *expert, *scale, *textModel, *scaleModel; } tabs[] = {
        {"TS47Simple", "TS47Test", "OPExpertVK47", "OPScaleVK47", "VK47", "VK47"},
        {"TS64Simple", "TS64Test", "OPExpertVK64", "OPScaleVK64", "VK64", "VK64"},
        {"TSSV3PHSimple", "TSSV3PHTest", "OPExpertSOLVARA3PH", "OPScaleSOLVARA3PH", "SOLVARA3PH", "SOLVARA3PH"},
        {"TSSV2PHSimple", "TSSV2PHTest", "OPExpertSOLVARA2PH", "OPScaleSOLVARA2PH", "SOLVARA2PH", "SOLVARA2PH"},
        {"TSSV1PHSimple", "TSSV1PHTest", "OPExpertSOLVARA1PH", "OPScaleSOLVARA1PH", "SOLVARA1PH", "SOLVARA1PH"},
        {"TS58ESimple", "TS58ETest", "OPExpertVK58E3PH", "OPScaleVK58E3PH", "VK58E3PH", "VK58E3PH"},
        {"TS58E2PHSimple", "TS58E2PHTest", "OPExpertVK58E2PH", "OPScaleVK58E2PH", "VK58E2PH", "VK58E2PH"},
        {"TSTalixMSimple", "TSTalixMTest", "OPExpertTalixM", "OPScaleTalixM", "TALIXM", "VK47"},
        {"TSTalixM3PHSimple", "TSTalixM3PHTest", "OPExpertTalixM3PH", "OPScaleTalixM3PH", "TALIXM", "VK47"},
        {"TSTALIXCLSimple", "TSTALIXCLTest", "OPExpertTALIXCL", "OPScaleTALIXCL", "TALIXCL", "VK47"},
        {"TSTalixPCSimple", "TSTalixPCTest", "OPExpertTALIXPc", "OPScaleTalixPC", "TALIXCL", "VK47"},
        // The other families' tabs read the same words; without a row of their own they would
        // keep their English design captions in every language.
        {"TSTalixHPSimple", "TSTalixHPTest", "OPExpertTALIXHP", "OPScaleTALIXHP", "TALIXCL", "VK47"},
        {"TSTalixPCRstSimple", "TSTalixPCRstTest", "OPExpertTALIXPCRST", "OPScaleTALIXPCRST", "TALIXCL", "VK47"},
        {"TSTalixPNSimple", "TSTalixPNTest", "OPExpertTALIXPN", "OPScaleTALIXPN", "TALIXCL", "VK47"},
        {"TSTalixPN2Simple", "TSTalixPN2Test", "OPExpertTALIXPN2", "OPScaleTALIXPN2", "TALIXCL", "VK47"},
        {"TSTalixCSimple", "TSTalixCTest", "OPExpertTALIXC", "OPScaleTALIXC", "TALIXCL", "VK47"},
        {"TSTalixC2PHSimple", "TSTalixC2PHTest", "OPExpertTALIXC2PH", "OPScaleTALIXC2PH", "TALIXCL", "VK47"},
        {"TSTalixC3PHSimple", "TSTalixC3PHTest", "OPExpertTALIXC3PH", "OPScaleTALIXC3PH", "TALIXCL", "VK47"},
        {"TSTalixSSimple", "TSTalixSTest", "OPExpertTALIXS", "OPScaleTALIXS", "TALIXCL", "VK47"},
        {"TSTaleXSimple", "TSTaleXTest", "OPExpertTALEX", "OPScaleTALEX", "TALIXCL", "VK47"},
        {"TSTaleX3PHSimple", "TSTaleX3PHTest", "OPExpertTALEX3PH", "OPScaleTALEX3PH", "TALIXCL", "VK47"},
        {"TSTaleX1x3Simple", "TSTaleX1x3Test", "OPExpertTALEX1x3", "OPScaleTALEX1x3", "TALIXCL", "VK47"},
    };
    // Simple, Test and Expert come from textModel's Simple-page section, and Scale from
    // scaleModel's. The two halves are independent: an absent model skips only the captions that
    // depend on it.
    for (const auto &t : tabs) {
        const LNGModelCaption *text = find(t.textModel);
        const LNGModelCaption *scale = find(t.scaleModel);
        if (text) {
            sink.setCaption(t.simple, LNG_GetString(text->TabSimpleName, "Simple"));
            sink.setCaption(t.test, LNG_GetString(text->TabSimpleName, "Test"));
            sink.setCaption(t.expert, LNG_GetString(text->TabSimpleName, "Expert"));
        }
        if (scale)
            sink.setCaption(t.scale, LNG_GetString(scale->TabSimpleName, "Scale"));
    }
}
