// The LNG_ lookups over the main table and the active model's table, and the start-up captions.
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Fills only the first language's text; the other languages stay empty, and the value defaults to
// 0.
TLNGRecord txt(const QString &section, const QString &key, const QString &text, const QString &type = "txt",
               uint16_t value = 0)
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = type;
    r.Value = value;
    r.Ln[0] = text;
    return r;
}

// Installs a main table and (optionally) a model table for one test, and clears them after.
class LngFacade : public ::testing::Test
{
protected:
    // Both tables belong to the fixture, so each test gets fresh copies.
    TLNGLang2System main{"MAIN"};
    TLNGLang2System model{"TALIXC_0107"};

    void SetUp() override
    {
        main.SetRows({
            txt("MSG", "SYS_Exit", "Uscire?"),
            txt("MSG", "Both", "from main"),
            txt("MSG", "DashInModel", "main answers"),
            txt("TAB", "007", "M007Main name"),
        });
        // The model rows test trimming ("from model  "), falling back on "-", the name dimension
        // split (TAB keys), and an item list with values 0 and 1.
        model.SetRows({
            txt("MSG", "Both", "from model  "),
            txt("MSG", "DashInModel", "-"),
            txt("TAB", "007", "P007Output power   "),
            txt("TAB", "1234", "P1234Big one"),
            txt("TAB", "Sw", "Off", "item", 0),
            txt("TAB", "Sw", "On", "item", 1),
        });
        // Each test starts with the main table only and no model table.
        LNG_SetMainTable(&main);
        LNG_SetModelTable(nullptr, 0);
    }
    // The fixture's tables are destroyed after the test, so the global pointers are cleared first
    // and cannot outlive them.
    void TearDown() override
    {
        LNG_SetMainTable(nullptr);
        LNG_SetModelTable(nullptr, 0);
    }
};

} // namespace

TEST_F(LngFacade, ModelTableFirstThenMainTable)
{
    EXPECT_EQ(LNG_GetString("MSG", "SYS_Exit"), "Uscire?");   // no model: the main table
    EXPECT_EQ(LNG_GetString("MSG", "Both"), "from main");

    LNG_SetModelTable(&model, 4);
    // Section and key match regardless of case, and trailing blanks of the answer are trimmed.
    EXPECT_EQ(LNG_GetString("msg", "both"), "from model");
    EXPECT_EQ(LNG_GetString("MSG", "SYS_Exit"), "Uscire?");
    // A model row holding "-" passes the lookup on to the main table.
    EXPECT_EQ(LNG_GetString("MSG", "DashInModel"), "main answers");
    // Neither table has the key, so the answer is "-".
    EXPECT_EQ(LNG_GetString("MSG", "Nowhere"), "-");

    // A model whose table file was missing answers empty texts and hides the main table.
    TLNGLang2System empty("TALIXS_0109");
    // A table that was never read answers an empty text, not "-", so the main table is not asked.
    LNG_SetModelTable(&empty, 15);
    EXPECT_EQ(LNG_GetString("MSG", "SYS_Exit"), "");

    LNG_SetMainTable(nullptr);
    LNG_SetModelTable(nullptr, 0);
    // With neither table installed, every lookup answers "-".
    EXPECT_EQ(LNG_GetString("MSG", "SYS_Exit"), "-");
}

TEST_F(LngFacade, ParameterNamesSplitAtTheNameDimension)
{
    LNG_SetModelTable(&model, 4);
    // The first four characters ("P007") are the short name, and the rest, trimmed, is the long
    // name.
    EXPECT_EQ(LNG_GetStringName("TAB", uint16_t(7)), "Output power");
    EXPECT_EQ(LNG_GetStringNameDisplay("TAB", "007"), "P007");
    // The split stays at four characters: "P1234Big one" gives "4Big one", because the fifth digit
    // falls into the long name.
    EXPECT_EQ(LNG_GetStringName("TAB", uint16_t(1234)), "4Big one");   // more digits past 999
    // Missing: empty long name, "-" as short name; the main table is never asked.
    EXPECT_EQ(LNG_GetStringName("TAB", uint16_t(8)), "");
    EXPECT_EQ(LNG_GetStringNameDisplay("TAB", "008"), "-");

    LNG_SetModelTable(nullptr, 0);
    // Without a model table, the main table's TAB 007 row is not used for parameter names.
    EXPECT_EQ(LNG_GetStringName("TAB", uint16_t(7)), "");
}

TEST_F(LngFacade, ItemListsComeFromTheModelTableOnly)
{
    // No model: the documented neutral answers.
    EXPECT_EQ(LNG_GetStringItem("TAB", "Sw", 1), "");
    // With no model table, the index lookup answers 0. With one, an absent value gives -1.
    EXPECT_EQ(LNG_GetIndexItem("TAB", "Sw", 9), 0);
    EXPECT_EQ(LNG_GetStringItemValue("TAB", "Sw", 1), 0);
    EXPECT_TRUE(LNG_GetStringItems("TAB", "Sw").isEmpty());

    LNG_SetModelTable(&model, 4);
    EXPECT_EQ(LNG_GetStringItem("TAB", "Sw", 1), "On");
    // Value 2 is not in the Sw list, so the answer is "-".
    EXPECT_EQ(LNG_GetStringItem("TAB", "Sw", 2), "-");
    EXPECT_EQ(LNG_GetIndexItem("TAB", "Sw", 9), -1);
    EXPECT_EQ(LNG_GetIndexItem("TAB", "Sw", 1), 1);
    EXPECT_EQ(LNG_GetStringItemValue("TAB", "Sw", 1), 1);
    // The list comes back in table order, and the section and key match regardless of case.
    EXPECT_EQ(LNG_GetStringItems("tab", "SW"), QStringList({"Off", "On"}));
}

TEST_F(LngFacade, VariantRowsAskTheInstalledRecipeSource)
{
    // A txt_036 row asks the recipe source for parameter 36, and picks the row whose Value equals
    // the answer.
    model.SetRows({txt("TEST", "State", "stopped", "txt_036", 0), txt("TEST", "State", "running", "txt_036", 1)});
    LNG_SetModelTable(&model, 4);
    uint16_t p36 = 1;
    // The lambda captures p36 by reference, so each change to it shows at the next lookup.
    LNG_SetRecipeValueSource([&](int par) -> std::optional<uint16_t> {
        return par == 36 ? std::optional<uint16_t>(p36) : std::nullopt;
    });
    EXPECT_EQ(LNG_GetString("TEST", "State"), "running");
    p36 = 0;
    EXPECT_EQ(LNG_GetString("TEST", "State"), "stopped");
    // An empty source gives no value, so no variant row matches and the answer is "-".
    LNG_SetRecipeValueSource({});
    EXPECT_EQ(LNG_GetString("TEST", "State"), "-");
}

namespace {
// Records every caption and hint by widget name; a later call for the same name replaces the
// earlier one.
struct RecordingSink : LNGCaptionSink
{
    QMap<QString, QString> captions, hints;
    void setCaption(const QString &name, const QString &text) override { captions[name] = text; }
    void setHint(const QString &name, const QString &text) override { hints[name] = text; }
};
} // namespace

TEST_F(LngFacade, LoadMenuSetsCaptionsWithTheFallbackNames)
{
    main.SetRows({
        txt("MENU", "FileOpen", "Apri"),
        txt("MENU", "FileSaveAs", "Salva come"),
        txt("MAIN", "Tab1", "Casa"),
        txt("MAIN", "TALIXC", "Talix C uno"),
        txt("MAIN", "Tab13", "PC dal Tab13"),
        txt("MAIN", "Group5", "Serie C"),
        txt("SIMPLE_TALIXCL", "Simple", "Semplice CL"),
        txt("SIMPLE_TALIXCL", "test", "Prova CL"),
        txt("SIMPLE_VK47", "Scale", "Scala 47"),
    });
    // Each entry holds the model name, whether it is shown, its built-in name and its recipe
    // section. LNG_LoadMenu writes ModelDisplay back into this vector.
    QVector<LNGModelCaption> models = {
        {"VK47", true, "VK58M", "SIMPLE_VK47"},
        {"TALIXCL", true, "TALIX-CL", "SIMPLE_TALIXCL"},
        {"TALIXC", true, "TALIX C", "SIMPLE"},
        {"TALIXPC", true, "Talix-PC", "SIMPLE_TalixPC"},       // no MAIN row: Tab13
        {"TALIXPCRST", true, "Talix-PC-2/3PH", "SIMPLE_TalixPC"}, // neither: "-"
        {"TALIXHP", false, "TALIX-HP", "SIMPLE_TALIXHP"},      // not shown: keeps its name
    };
    RecordingSink sink;
    LNG_LoadMenu(sink, models);

    EXPECT_EQ(sink.captions["actOpen"], "Apri");
    // FileOpen gives both caption and hint, while FileSaveAs gives only a caption.
    EXPECT_EQ(sink.hints["actOpen"], "Apri");
    EXPECT_EQ(sink.captions["actSaveAs"], "Salva come");
    EXPECT_FALSE(sink.hints.contains("actSaveAs"));
    // The table has no row for the File menu, so its caption is "-".
    EXPECT_EQ(sink.captions["mnuFile"], "-");
    EXPECT_EQ(sink.captions["ITHome"], "Casa");
    EXPECT_EQ(sink.captions["ESTalixCSerie"], "Serie C");

    EXPECT_EQ(models[2].ModelDisplay, "Talix C uno");
    // With no MAIN row under its own name, TALIXPC falls back to the Tab13 row.
    EXPECT_EQ(models[3].ModelDisplay, "PC dal Tab13");
    EXPECT_EQ(models[4].ModelDisplay, "-");
    // A model that is not shown keeps its built-in name and is not looked up.
    EXPECT_EQ(models[5].ModelDisplay, "TALIX-HP");
    EXPECT_EQ(sink.captions["ITTalixC"], "Talix C uno");
    EXPECT_EQ(sink.captions["ITTalixPC"], "PC dal Tab13");
    EXPECT_EQ(sink.captions["ITTALIXHP"], "TALIX-HP");
    EXPECT_EQ(sink.captions["ITVK58M"], "-");   // shown, no MAIN row, no Tab2 row either

    // The TALIX PC tabs take the TALIX CL texts and the VK47 Scale caption.
    EXPECT_EQ(sink.captions["TSTalixPCSimple"], "Semplice CL");
    EXPECT_EQ(sink.captions["TSTalixPCTest"], "Prova CL");
    EXPECT_EQ(sink.captions["OPExpertTALIXPc"], "-");
    EXPECT_EQ(sink.captions["OPScaleTalixPC"], "Scala 47");
    EXPECT_FALSE(sink.captions.contains("TSSV3PHSimple"));   // that recipe was not given
}

// A window of many fixed captions finds each in its section by the English words; a caption the
// table lacks, a rich text and the blanks around a caption stay as they were.
TEST_F(LngFacade, WindowCaptionsComeFromTheTableByTheirEnglishWords)
{
    // The keys are the English captions themselves, looked up in the ZONE section.
    main.SetRows({
        txt("ZONE", "Connect to:", "Verbinden mit:"),
        txt("ZONE", "Model :", "Modell :"),
        txt("ZONE", "Close", "Schließen"),
        txt("ZONE", "Zone page", "Zonenseite"),
        txt("ZONE", "Key", "Schlüssel"),
    });
    EXPECT_EQ(LNG_Text("ZONE", "Key", "Built in"), "Schlüssel");
    // LNG_Text returns the given fallback when the key is missing, instead of "-".
    EXPECT_EQ(LNG_Text("ZONE", "Missing", "Built in"), "Built in");

    QWidget w;
    w.setWindowTitle("Zone page");
    auto *lay = new QVBoxLayout(&w);
    auto *connect = new QLabel("Connect to:");
    auto *model = new QLabel("Model : ");
    auto *rich = new QLabel("<b>Close</b>");
    auto *unknown = new QLabel("Live kW");
    auto *button = new QPushButton("Close");
    auto *group = new QGroupBox("Close");
    auto *tabs = new QTabWidget;
    tabs->addTab(new QWidget, "Connect to:");
    auto *combo = new QComboBox;
    combo->addItems({"Close", "12.5"});
    for (QWidget *c : std::initializer_list<QWidget *>{connect, model, rich, unknown, button, group, tabs, combo})
        lay->addWidget(c);

    // Walks the window title and the captions of the child widgets: labels, buttons, group titles,
    // tab texts and combo items.
    LNG_TranslateCaptions(&w, "ZONE");
    EXPECT_EQ(w.windowTitle(), "Zonenseite");
    EXPECT_EQ(connect->text(), "Verbinden mit:");
    // The key "Model :" matches after trimming, and the trailing blank of the caption is put back.
    EXPECT_EQ(model->text(), "Modell : ");
    // Rich-text labels are left untouched, even though "Close" has a row.
    EXPECT_EQ(rich->text(), "<b>Close</b>");
    EXPECT_EQ(unknown->text(), "Live kW");
    EXPECT_EQ(button->text(), "Schließen");
    EXPECT_EQ(group->title(), "Schließen");
    EXPECT_EQ(tabs->tabText(0), "Verbinden mit:");
    EXPECT_EQ(combo->itemText(0), "Schließen");
    // Items without a row, such as numbers, keep their text.
    EXPECT_EQ(combo->itemText(1), "12.5");
}
