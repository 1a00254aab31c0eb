// Recipe files: what is written (keys and order), what comes back, and files that are refused
// whole without touching the recipe.
#include "IniFile.h"
#include "TVKRecipeFile.h"
#include "VK47VK64BuiltIn.h"
#include "test_transfer_support.h"

#include <QDateTime>
#include <QFile>
#include <functional>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rectest;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // Because this ASSERT sits in a void helper, a failed open only returns from the helper and
    // the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Keys of [RECIPE] in file order.
QStringList keysOf(const QString &path)
{
    QStringList keys;
    // The split is on '\n' only, so on CRLF files the '\r' stays with the value, which is never
    // used.
    for (const QByteArray &line : readAll(path).split('\n')) {
        const int eq = line.indexOf('=');
        // eq > 0 skips the "[RECIPE]" header, blank lines and lines that start with '='. Any other
        // line counts as a key, whatever section it is in.
        if (eq > 0)
            keys << QString::fromUtf8(line.left(eq)).trimmed();
    }
    return keys;
}

// Each test gets its own temporary directory. log records every message shown, and tests clear
// log.shown before the call they check. log.answer is what a question is answered with.
class RecFile : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    MessageLog log;
};

// Recipe values of the named parameters, which the VK sets keep outside Params.
QVector<uint16_t> namedValues(const TVKRecipes *r)
{
    QVector<TVKValue *> ps;
    // The named parameters are picked by the recipe's dynamic class. A recipe of neither class
    // gives an empty vector, so two calls on it still compare equal.
    if (auto *a = dynamic_cast<const TVKRecipesVK47 *>(r))
        ps = {a->LoadType.get(), a->Phases.get(), a->ControllType.get(), a->FiringType.get(), a->NumBurst.get(),
              a->SoftStart.get(), a->DelayTrig.get(), a->PowerScal.get(), a->SsrOn.get(), a->CycleTime.get(),
              a->HBSet.get(), a->HBSens.get(), a->HBDelay.get()};
    if (auto *b = dynamic_cast<const TVKRecipesVK64 *>(r))
        ps = {b->LoadType.get(), b->Phases.get(), b->ControllType.get(), b->SoftStart.get(), b->SetVoltage.get(),
              b->SetCurrent.get(), b->SetPower.get(), b->FeedBack.get(), b->HBDelay.get(), b->HBSens.get(),
              b->Itegral.get(), b->Prop.get()};
    QVector<uint16_t> v;
    // Only RecBinVal is compared, in the fixed order listed above, so two results compare element
    // by element.
    for (TVKValue *p : ps)
        v << p->RecBinVal;
    return v;
}

std::unique_ptr<TVKRecipesVK47> vk47()
{
    // Each call builds a fresh VK47 recipe with its built-in defaults, so tests can compare two
    // independent instances.
    auto r = std::make_unique<TVKRecipesVK47>();
    r->Model = QStringLiteral("VK47");
    r->SizeParams(21);
    VKLoadBuiltInVK47(*r);
    return r;
}

std::unique_ptr<TVKRecipesVK64> vk64()
{
    // The VK64 counterpart of vk47(): model "VK64", 21 parameters, then the built-in VK64
    // defaults.
    auto r = std::make_unique<TVKRecipesVK64>();
    r->Model = QStringLiteral("VK64");
    r->SizeParams(21);
    VKLoadBuiltInVK64(*r);
    return r;
}

} // namespace

// Parameter 125 comes back from the file even where the table leaves it disabled.
TEST_F(RecFile, Parameter125ComesBackWhereTheTableDisablesIt)
{
    auto rec = shippedRecipe(QStringLiteral("SOLVARA3PH"));
    ASSERT_NE(rec->Par(125), nullptr);
    // Parameter 125 is disabled, saved as 5, then set to 9 in memory. Getting 5 after the read
    // shows the read applies it even though it is disabled.
    rec->Par(125)->Enabled = false;
    rec->Par(125)->RecBinVal = 5;
    const QString file = path("p125.rec");
    ASSERT_TRUE(VKSave(*rec, file));
    rec->Par(125)->RecBinVal = 9;
    // VKRead returns 1 when the file is applied and 0 when it is refused, as the refusal tests
    // below check.
    ASSERT_EQ(VKRead(*rec, file), 1);
    EXPECT_EQ(rec->Par(125)->RecBinVal, 5);
}

TEST_F(RecFile, TableDrivenRecipeComesBackAsSaved)
{
    auto rec = shippedRecipe(QStringLiteral("SOLVARA3PH"));
    // With MaxNumPar 127 the parameters run 0 to 127 inclusive, so every loop here uses <=.
    ASSERT_EQ(rec->MaxNumPar, 127);
    // Recipe values that differ from the defaults, within each parameter's range.
    int changed = 0;
    for (int i = 0; i <= rec->MaxNumPar; ++i) {
        TVKValue *p = rec->Par(i);
        if (p->Enabled && p->Max > p->Min) {
            // Each value moves up by one and wraps from Max to Min, so it stays in range. For
            // example, with Min 0 and Max 2, a value of 2 becomes 0 and a value of 1 becomes 2.
            p->RecBinVal = p->RecBinVal == p->Max ? p->Min : static_cast<uint16_t>(p->RecBinVal + 1);
            // Show is false for every index divisible by 3, so the flags differ from their
            // defaults as well.
            p->Show = (i % 3) != 0;
            ++changed;
        }
    }
    ASSERT_GT(changed, 10);
    // The last parameter is read like the others: enabled on both sides, a value and a Show flag
    // of its own.
    auto enableLast = [](TVKRecipes &r) {
        TVKValue *p = r.Par(r.MaxNumPar);
        p->Enabled = true;
        p->Min = 0;
        p->Max = 1000;
        p->RecBinVal = 10;
        p->Show = true;
    };
    // enableLast is applied to both rec and back, so parameter 127 is enabled on both sides, with
    // range 0 to 1000, when it is compared.
    enableLast(*rec);
    rec->Par(127)->RecBinVal = 999;
    rec->Par(127)->Show = false;
    // The notes hold a line break and an '=', both of which keysOf would see as an extra key if
    // they reached the file unchanged.
    rec->Notes = QStringLiteral("line one\nline two = still notes");
    rec->Uploaded = true;
    const QString file = path("oven.rec");
    ASSERT_TRUE(VKSave(*rec, file));
    // The save records the path it wrote as FileName and the file's bare name as Name.
    EXPECT_EQ(rec->FileName, file);
    EXPECT_EQ(rec->Name, QStringLiteral("oven.rec"));

    // Header, then every parameter and its Show key alternating.
    QStringList expected{"Model", "Name", "Notes", "Uploaded", "Type"};
    // 5 header keys plus a value and a Show key for each of the 128 parameters: 261 keys in this
    // exact order.
    for (int i = 0; i <= 127; ++i)
        expected << QString::number(i) << QStringLiteral("Show%1").arg(i);
    // An exact match also shows that the two-line notes did not leave a "line two" key in the
    // file.
    EXPECT_EQ(keysOf(file), expected);
    IniFile ini(file);
    EXPECT_EQ(ini.readString("RECIPE", "Model"), "SOLVARA3PH");
    EXPECT_EQ(ini.readString("RECIPE", "Type"), "013D");
    EXPECT_EQ(ini.readString("RECIPE", "Uploaded"), "1");

    auto back = shippedRecipe(QStringLiteral("SOLVARA3PH"));
    enableLast(*back);
    // A parameter the model does not enable takes what the file holds for it: the program stores
    // values there too, and the next save writes them.
    int offIndex = -1;
    // The first disabled parameter other than 125 is picked, since 125 has its own test above.
    for (int i = 0; i <= 127 && offIndex < 0; ++i)
        if (!back->Par(i)->Enabled && i != 125)
            offIndex = i;
    ASSERT_GE(offIndex, 0);
    TVKValue *off = back->Par(offIndex);
    // 4321 and Show true are set in memory while the file is edited to 777 and Show 0, so the read
    // must overwrite both.
    off->RecBinVal = 4321;
    off->Show = true;
    // P10 is marked changed before the read, and the check further down expects the read to clear
    // the flag.
    back->Par(10)->SetChanged(true);
    {
        // The editing IniFile exists only in this block, so it is gone before VKRead opens the
        // file.
        IniFile edit(file);
        edit.writeString("RECIPE", QString::number(offIndex), "777");
        edit.writeString("RECIPE", QStringLiteral("Show%1").arg(offIndex), "0");
    }

    log.shown.clear();
    // A successful read shows exactly one message: the model's display name, ": ", then the
    // REC_Loaded text, in the info colour.
    ASSERT_EQ(VKRead(*back, file), 1);
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.last(), rec->ModelDisplay + QStringLiteral(": ") + MessageLog::text("REC_Loaded"));
    EXPECT_EQ(log.lastColour(), VKclInfo);
    for (int i = 0; i <= 127; ++i) {
        const TVKValue *a = rec->Par(i), *b = back->Par(i);
        // Disabled parameters on back are skipped here, since offIndex's value and flag come from
        // the edited file, not from rec.
        if (!b->Enabled)
            continue;
        EXPECT_EQ(b->RecBinVal, a->RecBinVal) << i;
        EXPECT_EQ(b->Show, a->Show) << i;
    }
    EXPECT_EQ(back->Par(127)->RecBinVal, 999);
    EXPECT_FALSE(back->Par(127)->Show);
    EXPECT_FALSE(back->Par(10)->IsChanged());
    EXPECT_EQ(off->RecBinVal, 777);
    EXPECT_FALSE(off->Show);
    EXPECT_EQ(back->Name, QStringLiteral("oven.rec"));
    EXPECT_EQ(back->Notes, rec->Notes);
    EXPECT_TRUE(back->Uploaded);
    EXPECT_EQ(back->FileName, file);
}

// The blanks a recipe's notes start as are not written out as notes.
TEST_F(RecFile, BlankNotesAreNotStored)
{
    const QString file = path("blank.rec");
    auto rec = shippedRecipe(QStringLiteral("TALIXC"));
    // The notes are 255 blanks, the blank notes a recipe starts as.
    rec->Notes = QString(255, QLatin1Char(' '));
    ASSERT_TRUE(VKSave(*rec, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // MultilineOption lets ^ and $ match at each line. The captured value may end in '\r' on CRLF
    // files, hence the trimmed() below.
    const QRegularExpression notesLine(QStringLiteral("^Notes=(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = notesLine.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1).trimmed(), QString());
    auto back = shippedRecipe(QStringLiteral("TALIXC"));
    ASSERT_EQ(VKRead(*back, file), 1);
    EXPECT_TRUE(back->Notes.trimmed().isEmpty());
}

// Notes are free text: backslashes, escape-like sequences, control characters, blanks and quotes at
// the ends all come back as typed, whether the file is new or an existing one is rewritten.
TEST_F(RecFile, NotesComeBackAsTyped)
{
    const QString notes[] = {
        QStringLiteral("C:\\new folder"),
        QStringLiteral("C:\\new folder\\table.rec\nsecond line"),
        QStringLiteral("ends in a backslash \\"),
        QStringLiteral("\\\\server\\share \\n is not a line break, \\x41 nor \\u0041 a letter"),
        QStringLiteral("windows\r\nline\rbreaks\ttab"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("[RECIPE]\nModel=VK47\n; not a comment"),
        QStringLiteral("bell\x07 escape\x1b del\x7f"),
        QStringLiteral("\u00a0accented \u00e8 and \u20ac\u3000"),
        QStringLiteral("-"),
    };
    for (const QString &text : notes) {
        SCOPED_TRACE(text.toStdString());
        // Each text is saved to a freshly removed new.rec, then over existing.rec. For the first
        // text existing.rec is still absent, so only the later texts rewrite a file that is
        // already there.
        for (const bool existing : {false, true}) {
            const QString file = path(existing ? "existing.rec" : "new.rec");
            if (!existing)
                QFile::remove(file);
            auto rec = shippedRecipe(QStringLiteral("TALIXC"));
            rec->Notes = text;
            ASSERT_TRUE(VKSave(*rec, file));
            auto back = shippedRecipe(QStringLiteral("TALIXC"));
            ASSERT_EQ(VKRead(*back, file), 1);
            EXPECT_EQ(back->Notes, text) << (existing ? "existing file" : "new file");

            // The same text goes through the VK47 writer and reader too, to a ".vk" file next to
            // the first.
            auto a = vk47();
            a->Notes = text;
            ASSERT_TRUE(VKSave(*a, file + QStringLiteral(".vk")));
            auto b = vk47();
            ASSERT_EQ(VKRead(*b, file + QStringLiteral(".vk")), 1);
            EXPECT_EQ(b->Notes, text);
        }
    }
    // A file written before backslashes were escaped reads its lone backslashes as they are.
    const QString old = path("old.rec");
    auto c = vk47();
    c->Notes = QStringLiteral("placeholder");
    ASSERT_TRUE(VKSave(*c, old));
    // In the file the notes line becomes C:\temp\zones, 50\% with single backslashes, which must
    // read back unchanged.
    writeText(old, readAll(old).replace("Notes=placeholder", "Notes=C:\\temp\\zones, 50\\%"));
    ASSERT_EQ(VKRead(*c, old), 1);
    EXPECT_EQ(c->Notes, QStringLiteral("C:\\temp\\zones, 50\\%"));
}

TEST_F(RecFile, EveryShippedModelReadsBackItsOwnDefaults)
{
    for (const TVKModelInfo &m : TVKConfigurator::Models()) {
        // Only SV3PH models with a non-negative Index are covered.
        if (m.Class != TVKRecipeClass::SV3PH || m.Index < 0)
            continue;
        const QString key = QString::fromLatin1(m.Key);
        SCOPED_TRACE(key.toStdString());
        auto rec = shippedRecipe(key);
        const QString file = path("defaults.rec");
        // The file is removed so the first save creates it. The second save below overwrites it,
        // and the bytes must be identical.
        QFile::remove(file);
        ASSERT_TRUE(VKSave(*rec, file));
        EXPECT_EQ(VKRead(*rec, file), 1) << log.last().toStdString();
        // Saved again over itself: the keys are replaced where they are.
        const QByteArray first = readAll(file);
        ASSERT_TRUE(VKSave(*rec, file));
        EXPECT_EQ(readAll(file), first);
    }
}

TEST_F(RecFile, VK47AndVK64KeysInOrderAndBack)
{
    auto a = vk47();
    a->LoadType->RecBinVal = 3;
    a->FiringType->RecBinVal = 2;
    a->CycleTime->RecBinVal = 100;
    a->HBSet->Enabled = true;
    a->HBSet->RecBinVal = 77;
    a->HBDelay->RecBinVal = 9;
    // Calling the member VKSave through a TVKRecipes reference still yields the VK47 key list
    // below, so the call reaches the VK47 writer.
    TVKRecipes &asBase = *a;   // File > Save reaches the class's own writer through the base
    ASSERT_TRUE(asBase.VKSave(path("a.rec")));
    EXPECT_EQ(keysOf(path("a.rec")),
              QStringList({"Model", "Name", "Notes", "LoadType", "Phases", "ControlType", "FyringType", "NumBurst",
                           "SoftStart", "DelayTrig", "PowerScal", "SsrOn", "CycleTime", "HBSet_enabled", "HBSet",
                           "HBSens", "HBDelay"}));
    auto a2 = vk47();
    ASSERT_EQ(VKRead(*a2, path("a.rec")), 1);
    // A VK47 load message is the bare REC_Loaded text, while the VK64 one below carries a "VK64: "
    // prefix.
    EXPECT_EQ(log.last(), MessageLog::text("REC_Loaded"));
    EXPECT_EQ(a2->LoadType->RecBinVal, 3);
    EXPECT_EQ(a2->FiringType->RecBinVal, 2);
    EXPECT_EQ(a2->CycleTime->RecBinVal, 100);
    EXPECT_TRUE(a2->HBSet->Enabled);
    EXPECT_EQ(a2->HBSet->RecBinVal, 77);
    EXPECT_EQ(a2->HBDelay->RecBinVal, 9);

    auto b = vk64();
    // SetSend is set and PISend left at its default, so the read must give back true and false
    // respectively.
    b->SetSend = true;
    b->SetVoltage->UMMax = 480.5L;   // a size that is not whole survives the trip
    b->SetCurrent->UMMax = 275;
    b->SetPower->RecBinVal = 40000;
    b->Itegral->RecBinVal = 12;
    b->HBDelay->RecBinVal = 33;
    ASSERT_TRUE(VKSave(*b, path("b.rec")));
    EXPECT_EQ(keysOf(path("b.rec")),
              QStringList({"Model", "Name", "Notes", "LoadType", "Phases", "ControlType", "SoftStart", "SetSend",
                           "SetVSize", "SetVoltage", "SetASize", "SetCurrent", "SetPower", "FeedBack", "HBDel", "HBSens",
                           "PISend", "Int", "Prop"}));
    // The long double 480.5 is written as the text "480.5" under SetVSize.
    EXPECT_EQ(IniFile(path("b.rec")).readString("RECIPE", "SetVSize"), "480.5");
    auto b2 = vk64();
    // The read is also reached through a base reference here.
    ASSERT_EQ(static_cast<TVKRecipes &>(*b2).VKRead(path("b.rec")), 1);
    EXPECT_EQ(log.last(), QStringLiteral("VK64: ") + MessageLog::text("REC_Loaded"));
    EXPECT_TRUE(b2->SetSend);
    EXPECT_FALSE(b2->PISend);
    EXPECT_EQ(b2->SetVoltage->UMMax, 480.5L);
    EXPECT_EQ(b2->SetCurrent->UMMax, 275);
    EXPECT_EQ(b2->SetPower->RecBinVal, 40000);
    EXPECT_EQ(b2->Itegral->RecBinVal, 12);
    EXPECT_EQ(b2->HBDelay->RecBinVal, 33);

    // Sizes written with a decimal comma elsewhere read the same.
    IniFile edit(path("b.rec"));
    // A size written with a decimal comma, "230,5", is expected to read as 230.5.
    edit.writeString("RECIPE", "SetVSize", "230,5");
    ASSERT_EQ(VKRead(*b2, path("b.rec")), 1);
    EXPECT_EQ(b2->SetVoltage->UMMax, 230.5L);
}

// Keys every save of each kind writes, in order.
const QStringList kVK47Keys = {"Model", "Name", "Notes", "LoadType", "Phases", "ControlType", "FyringType", "NumBurst",
                               "SoftStart", "DelayTrig", "PowerScal", "SsrOn", "CycleTime", "HBSet_enabled", "HBSet",
                               "HBSens", "HBDelay"};
const QStringList kVK64Keys = {"Model", "Name", "Notes", "LoadType", "Phases", "ControlType", "SoftStart", "SetSend",
                               "SetVSize", "SetVoltage", "SetASize", "SetCurrent", "SetPower", "FeedBack", "HBDel",
                               "HBSens", "PISend", "Int", "Prop"};

// The key list of any table-driven save: 5 header keys, then a value key and a Show key for each
// of parameters 0 to 127.
QStringList tableKeys()
{
    QStringList keys{"Model", "Name", "Notes", "Uploaded", "Type"};
    for (int i = 0; i <= 127; ++i)
        keys << QString::number(i) << QStringLiteral("Show%1").arg(i);
    return keys;
}

// A save writes the file whole: over a file of another model, with sections and lines of its own,
// the file holds exactly the keys a save of the recipe's model writes, and nothing else.
TEST_F(RecFile, ASaveWritesTheWholeFileAndKeepsNothingOfTheOneItReplaces)
{
    // A hand-written comment line and a foreign section, both with CRLF ends, which the save must
    // not keep.
    const QByteArray byHand = "; made by hand\r\n[OTHER]\r\nx=1\r\n";
    const struct {
        const char *what;
        std::function<std::unique_ptr<TVKRecipes>()> writer, replaced;
        QStringList keys;
    } cases[] = {
        {"VK64 over a VK47 file", [] { return std::unique_ptr<TVKRecipes>(vk64()); },
         [] { return std::unique_ptr<TVKRecipes>(vk47()); }, kVK64Keys},
        {"VK47 over a VK64 file", [] { return std::unique_ptr<TVKRecipes>(vk47()); },
         [] { return std::unique_ptr<TVKRecipes>(vk64()); }, kVK47Keys},
        {"SOLVARA 3PH over a VK47 file", [] { return std::unique_ptr<TVKRecipes>(shippedRecipe("SOLVARA3PH")); },
         [] { return std::unique_ptr<TVKRecipes>(vk47()); }, tableKeys()},
        {"VK47 over a SOLVARA 3PH file", [] { return std::unique_ptr<TVKRecipes>(vk47()); },
         [] { return std::unique_ptr<TVKRecipes>(shippedRecipe("SOLVARA3PH")); }, kVK47Keys},
    };
    // For each case, the replaced model is saved, the file is wrapped in the hand-made lines plus
    // an Extra key, and then the other model saves over it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("replaced.rec");
        ASSERT_TRUE(VKRecipeSave(*c.replaced(), file));
        const QByteArray other = readAll(file);
        writeText(file, byHand + other + "Extra=keep me\r\n");
        auto rec = c.writer();
        // Save As onto it (asked and agreed), then Save onto its own file.
        for (const QString &name : {file, QString()}) {
            ASSERT_TRUE(VKRecipeSave(*rec, name));
            EXPECT_EQ(keysOf(file), c.keys);
            const QByteArray now = readAll(file);
            // Nothing may precede the section header: the file starts with "[RECIPE]" and CRLF.
            EXPECT_TRUE(now.startsWith("[RECIPE]\r\n")) << now.left(40).constData();
            EXPECT_FALSE(now.contains("OTHER"));
            EXPECT_FALSE(now.contains("made by hand"));
            EXPECT_EQ(rec->FileName, file);
            EXPECT_EQ(rec->Name, "replaced.rec");
        }
    }
}

// A file of an older version written in Latin-1 opens with its accents; saved whole over it, the
// recipe opens again with the accents typed since.
TEST_F(RecFile, ALatin1FileSavedWholeOpensAgainAsTyped)
{
    const QString file = path("latin1.rec");
    ASSERT_TRUE(VKSave(*vk47(), file));
    QByteArray t = readAll(file);
    // A fresh VK47 has empty notes, so its line is "Notes=" followed by CRLF. It is given the
    // single Latin-1 byte for é.
    t.replace("Notes=\r\n", "Notes=Caf\xE9\r\n");
    writeText(file, t);
    auto rec = vk47();
    ASSERT_EQ(VKRead(*rec, file), 1);
    EXPECT_EQ(rec->Notes, QString::fromUtf8("Café"));
    rec->Notes = QString::fromUtf8("Caffè ü €");
    // With no name given, the save goes to the FileName that the read set.
    ASSERT_TRUE(VKSave(*rec));
    auto back = vk47();
    ASSERT_EQ(VKRead(*back, file), 1);
    EXPECT_EQ(back->Notes, QString::fromUtf8("Caffè ü €"));
}

// A save onto the recipe's own file that changed on disk since the recipe read or wrote it (size,
// time or content) asks first, naming the model the file now holds; No leaves the file as it is.
TEST_F(RecFile, ASaveOntoItsOwnFileChangedOnDiskAsksFirst)
{
    const QString file = path("own.rec");
    const struct {
        const char *what;
        std::function<void()> change;
        const char *model;   // named in the question; null: no question
    } cases[] = {
        {"unchanged", [] {}, nullptr},
        {"a value edited by hand, same size",
         [&] {
             QByteArray t = readAll(file);
             // 5 and 6 have the same length, so the file's size stays the same and only its
             // content differs.
             t.replace("HBSens=5", "HBSens=6");
             writeText(file, t);
         },
         "VK47"},
        {"touched, same bytes",
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The modification time moves an hour back while the bytes stay as they are.
             ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
         },
         "VK47"},
        {"replaced by a VK64 recipe",
         [&] {
             auto other = vk64();
             ASSERT_TRUE(VKSave(*other, file));
         },
         "VK64"},
        {"removed", [&] { QFile::remove(file); }, nullptr},
    };
    // Every case runs once after a save and once after a read, since either one records the file's
    // state for the next save.
    for (bool read : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (read ? ", after a read" : ", after a save"));
            auto rec = vk47();
            rec->HBSens->RecBinVal = 5;
            ASSERT_TRUE(VKSave(*rec, file));
            if (read)
                ASSERT_EQ(VKRead(*rec, file), 1);
            c.change();
            const QByteArray before = readAll(file);
            rec->HBSens->RecBinVal = 7;

            log.shown.clear();
            // Answering No first: the save must fail, exactly one Yes/No question must be shown,
            // and the file must keep its bytes.
            log.answer = VKResNo;
            const bool saved = VKSave(*rec);
            if (!c.model) {
                EXPECT_TRUE(saved);
                EXPECT_TRUE(log.shown.isEmpty()) << log.last().toStdString();
                EXPECT_EQ(IniFile(file).readString("RECIPE", "HBSens"), "7");
                continue;
            }
            EXPECT_FALSE(saved);
            ASSERT_EQ(log.shown.size(), 1);
            EXPECT_EQ(log.shown[0].kind, VKbtYesNo);
            EXPECT_TRUE(log.last().startsWith(MessageLog::text("REC_File_Changed"))) << log.last().toStdString();
            EXPECT_TRUE(log.last().contains(MessageLog::text("FILE_Holds_Recipe") + " <b>" + c.model + "</b>"))
                << log.last().toStdString();
            EXPECT_TRUE(log.last().contains(file));
            EXPECT_EQ(readAll(file), before);

            // Answering Yes overwrites the file whole with the VK47 keys, even where a VK64 recipe
            // was in it.
            log.answer = VKResYes;
            ASSERT_TRUE(VKSave(*rec));
            EXPECT_EQ(keysOf(file), kVK47Keys);
            EXPECT_EQ(IniFile(file).readString("RECIPE", "HBSens"), "7");
            // Written by it now: the next save asks nothing.
            log.shown.clear();
            ASSERT_TRUE(VKSave(*rec));
            EXPECT_TRUE(log.shown.isEmpty());
        }
    }
}

// A recipe file that is not read, and a save that fails, say so in the user's language: the
// headline, the file, then the reason, the words of the file layer and the system included.
TEST_F(RecFile, FileErrorsAreToldInTheUsersLanguage)
{
    const QString whole = path("whole.rec");
    ASSERT_TRUE(VKSave(*vk47(), whole));
    QByteArray noSsrOn = readAll(whole);
    // The SsrOn line is removed using the value the valid file holds, so the replace matches
    // exactly.
    noSsrOn.replace(QByteArray("SsrOn=") + IniFile(whole).readString("RECIPE", "SsrOn").toLatin1() + "\r\n", "");
    writeText(path("nossr.rec"), noSsrOn);
    // chopped(2) drops the final two bytes, the CRLF, so the last line has no line end.
    writeText(path("cut.rec"), readAll(whole).chopped(2));
    writeText(path("ro.rec"), readAll(whole));
    // Read-only permissions make the save fail without the file going away.
    ASSERT_TRUE(QFile(path("ro.rec")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    writeText(path("afile"), "x");
    // A name of 300 'n's plus ".rec", 304 characters, for which the system refuses the save.
    const QString longName = path(QByteArray(300, 'n').append(".rec").constData());

    const struct {
        const char *what;
        std::function<bool()> run;
        QString file;
        const char *it, *en, *de;
    } cases[] = {
        {"no SsrOn", [&] { return VKRead(*vk47(), path("nossr.rec")) == 1; }, path("nossr.rec"),
         "File ricetta non caricato<BR>%1<BR>il file è troncato o incompleto: manca [RECIPE] SsrOn, che ogni salvataggio scrive",
         "Recipe file not loaded<BR>%1<BR>the file is cut or incomplete: it has no [RECIPE] SsrOn, which every save writes",
         "Rezeptdatei nicht geladen<BR>%1<BR>die Datei ist abgeschnitten oder unvollständig: ihr fehlt [RECIPE] SsrOn, das "
         "jedes Speichern schreibt"},
        {"cut in its last line", [&] { return VKRead(*vk47(), path("cut.rec")) == 1; }, path("cut.rec"),
         "File ricetta non caricato<BR>%1<BR>il file è troncato: la sua ultima riga non ha il fine riga",
         "Recipe file not loaded<BR>%1<BR>the file is cut: its last line has no line end",
         "Rezeptdatei nicht geladen<BR>%1<BR>die Datei ist abgeschnitten: ihrer letzten Zeile fehlt das Zeilenende"},
        {"read-only", [&] { return VKSave(*vk47(), path("ro.rec")); }, path("ro.rec"),
         "%1<BR>il file è di sola lettura", "%1<BR>the file is read-only", "%1<BR>die Datei ist schreibgeschützt"},
        {"under a file", [&] { return VKSave(*vk47(), path("afile/r.rec")); }, path("afile/r.rec"),
         "%1<BR>Non è una cartella", "%1<BR>Not a directory", "%1<BR>Kein Verzeichnis"},
        {"name too long", [&] { return VKSave(*vk47(), longName); }, longName, "%1<BR>Nome del file troppo lungo",
         "%1<BR>File name too long", "%1<BR>Dateiname zu lang"},
    };
    for (const auto &c : cases) {
        // Languages 1, 2 and 3 expect the Italian, English and German texts, as chosen below.
        for (int lang : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(lang));
            LNG_MainTable()->ChangeLang(lang);
            log.shown.clear();
            EXPECT_FALSE(c.run());
            ASSERT_EQ(log.shown.size(), 1);
            EXPECT_EQ(log.lastColour(), VKclAlarm);
            const char *expected = lang == 1 ? c.it : lang == 2 ? c.en : c.de;
            // %1 is replaced by the path, HTML-escaped and in bold.
            EXPECT_EQ(log.last(), QString::fromUtf8(expected).arg("<B>" + c.file.toHtmlEscaped() + "</B>"));
        }
    }
    // English, language 2, is set back for the tests that follow.
    LNG_MainTable()->ChangeLang(2);
}

TEST_F(RecFile, AFailedSaveChangesNothing)
{
    auto rec = vk47();
    const QString good = path("good.rec");
    ASSERT_TRUE(VKSave(*rec, good));
    const QByteArray before = readAll(good);
    writeText(path("notadir"), "x");
    const QString bad = path("notadir/r.rec");
    log.shown.clear();
    rec->HBSens->RecBinVal = 50;
    // The save into a path below a plain file fails with one alarm message that names the bad
    // path.
    EXPECT_FALSE(VKSave(*rec, bad));
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.lastColour(), VKclAlarm);
    EXPECT_TRUE(log.last().contains(bad)) << log.last().toStdString();
    // After the failed save, FileName and Name still point at the last good file, and that file
    // keeps its bytes.
    EXPECT_EQ(rec->FileName, good);
    EXPECT_EQ(rec->Name, QStringLiteral("good.rec"));
    EXPECT_EQ(readAll(good), before);
}

// A refused file: result 0, one message of the given colour holding the given text, and the recipe
// as it was, FileName included.
struct Refusal
{
    // One refusal case: its name, the whole file text, the model's revision, the text the message
    // must contain, and whether the message has the alarm colour.
    const char *what;
    QByteArray body;         // [RECIPE] lines of a SOLVARA 3PH file (revision "013D" is the model's)
    QString activeRev;       // the model's revision for this case
    QString message;         // expected in the message text
    bool red;
};

TEST_F(RecFile, TableDrivenFilesRefusedWhole)
{
    auto rec = shippedRecipe(QStringLiteral("SOLVARA3PH"));
    const QString valid = path("valid.rec");
    ASSERT_TRUE(VKSave(*rec, valid));
    const QByteArray validText = readAll(valid);
    // The recipe now differs from the file, so anything applied from a refused file shows.
    for (int i = 0; i <= rec->MaxNumPar; ++i)
        if (TVKValue *p = rec->Par(i); p->Enabled && p->Max > p->RecBinVal) {
            ++p->RecBinVal;
            p->Show = !p->Show;
        }
    // The whole line of key is replaced by key=value in a copy of the valid text. Every other line
    // stays as saved.
    auto withKey = [&](const char *key, const char *value) {
        QByteArray t = validText;
        const QRegularExpression re(QStringLiteral("(?m)^%1=.*$").arg(QLatin1String(key)));
        QString s = QString::fromUtf8(t);
        s.replace(re, QStringLiteral("%1=%2").arg(QLatin1String(key), QLatin1String(value)));
        return s.toUtf8();
    };
    // Parameter 23 (firing mode) is a list value 0..2 in the shipped table.
    ASSERT_TRUE(rec->Par(23)->Enabled);
    // With Max 2, the values 3 and -1 fall outside parameter 23's range of 0 to 2.
    ASSERT_EQ(rec->Par(23)->Max, 2);

    const QString model = MessageLog::text("REC_No_ValidModel") + " <b>" + rec->ModelDisplay + "</B>";
    const Refusal cases[] = {
        {"another model code", withKey("Type", "013E"), "013D", model, true},
        {"another model's key, same revision", withKey("Model", "VK58E3PH"), "013D", model, true},
        {"another version", withKey("Type", "023D"), "013D",
         MessageLog::text("REC_ActualVersion") + " <b>013D</b>, " + MessageLog::text("REC_RecipeVersion") + " <b>023D</b>",
         true},
        {"same code and version, other text", withKey("Type", "013DX"), "013D", "___", true},
        {"revision shorter than four characters", withKey("Type", "1"), "013D", model, true},
        {"value above the range", withKey("23", "3"), "013D", "[RECIPE] 23 = 3 (0 - 2)", true},
        {"negative value", withKey("23", "-1"), "013D", "[RECIPE] 23 = -1 (0 - 2)", true},
        {"not a number", withKey("23", "two"), "013D", "[RECIPE] 23 = two", true},
        {"flag that is no number", withKey("Show23", "yes"), "013D", "[RECIPE] Show23 = yes", true},
        {"a markup revision is shown as text", withKey("Type", "<b3D"), "013D", " <b>&lt;b3D</b>", true},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("bad.rec");
        writeText(file, c.body);
        rec->ActiveRev = c.activeRev;
        // A FileName the files never had, so a refused read that set it would show in the
        // snapshot.
        rec->FileName = QStringLiteral("/recipes/earlier.rec");
        const RecipeSnapshot before(*rec);
        log.shown.clear();
        EXPECT_EQ(VKRead(*rec, file), 0);
        ASSERT_EQ(log.shown.size(), 1);
        EXPECT_TRUE(log.last().contains(c.message)) << log.last().toStdString();
        EXPECT_EQ(log.lastColour(), c.red ? VKclAlarm : VKclInfo);
        // RecipeSnapshot equality is the proof that the refused file changed nothing.
        EXPECT_TRUE(RecipeSnapshot(*rec) == before);
    }

    // A value error names the file as well; markup in the file shows as text.
    writeText(path("b<a>d.rec"), withKey("23", "<b>9"));
    rec->ActiveRev = QStringLiteral("013D");
    EXPECT_EQ(VKRead(*rec, path("b<a>d.rec")), 0);
    // Both the file name and the bad value are expected HTML-escaped in the message.
    EXPECT_TRUE(log.last().contains(path("b&lt;a&gt;d.rec"))) << log.last().toStdString();
    EXPECT_TRUE(log.last().contains("&lt;b&gt;9"));

    // Recipe files are read whole: one larger than any recipe (a few kilobytes; 1 MiB is the
    // limit) is refused before it is read, however valid its start, with its size and the limit;
    // one of the largest size a recipe may have is read.
    constexpr qint64 limit = 1024 * 1024;
    // Two sizes just over the limit are refused. A file of exactly 1048576 bytes is read.
    for (const qint64 size : {limit + 4, limit + 1, limit}) {
        SCOPED_TRACE(size);
        const QString big = path("big.rec");
        // validText, then "; ", then the 'x' padding, then CRLF. For example, with size 1048576
        // and a validText of N bytes: N + 2 + (1048572 - N) + 2 = 1048576.
        writeText(big, validText + "; " + QByteArray(size - validText.size() - 4, 'x') + "\r\n");
        ASSERT_EQ(QFileInfo(big).size(), size);
        rec->ActiveRev = QStringLiteral("013D");
        const RecipeSnapshot before(*rec);
        log.shown.clear();
        if (size > limit) {
            EXPECT_EQ(VKRead(*rec, big), 0);
            ASSERT_EQ(log.shown.size(), 1);
            EXPECT_TRUE(log.last().contains(QStringLiteral("%1 bytes, larger than the 1048576 bytes a file of this kind may have").arg(size)))
                << log.last().toStdString();
            EXPECT_TRUE(log.last().contains("big.rec")) << log.last().toStdString();
            EXPECT_TRUE(RecipeSnapshot(*rec) == before);
        } else {
            EXPECT_EQ(VKRead(*rec, big), 1);
            // A read at the limit applies the valid values, so the snapshot differs from the
            // bumped recipe.
            EXPECT_FALSE(RecipeSnapshot(*rec) == before);
        }
    }
}

TEST_F(RecFile, RevisionFromTheTypeCodeWhenTypeIsMissing)
{
    auto rec = shippedRecipe(QStringLiteral("SOLVARA3PH"));
    rec->ActiveRev = QStringLiteral("013D");
    ASSERT_TRUE(VKSave(*rec, path("old.rec")));
    {
        IniFile ini(path("old.rec"));
        // Type and Notes are removed and 121 set to 317. The revision is then expected to be 013D.
        ini.deleteKey("RECIPE", "Type");
        ini.deleteKey("RECIPE", "Notes");
        ini.writeString("RECIPE", "121", "317");
        ini.writeString("RECIPE", "23", "2");
        ini.writeString("RECIPE", "Show23", "0");
    }
    EXPECT_EQ(VKRecipeFileRevision(path("old.rec")), "013D");
    ASSERT_EQ(VKRead(*rec, path("old.rec")), 1);
    EXPECT_EQ(rec->Par(23)->RecBinVal, 2);
    EXPECT_FALSE(rec->Par(23)->Show);
    // The missing Notes key reads as "-".
    EXPECT_EQ(rec->Notes, "-");   // missing keys take their defaults

    writeText(path("none.rec"), "[RECIPE]\nModel=SOLVARA3PH\n");
    // A file with neither Type nor 121 gives the revision "0000".
    EXPECT_EQ(VKRecipeFileRevision(path("none.rec")), "0000");
    // (A file with neither Type nor 121 was cut before its revision: the one below has its Type.)
    writeText(path("none.rec"), "[RECIPE]\nModel=SOLVARA3PH\nType=0000\n");
    // A key every save writes left out refuses the file as cut, whatever its default would be.
    rec->ActiveRev = QStringLiteral("0000");
    // Revision "0000" matches ActiveRev, yet the read is refused because the file lacks keys every
    // save writes. The message names 125 as the missing key.
    EXPECT_EQ(VKRead(*rec, path("none.rec")), 0);
    EXPECT_TRUE(log.last().contains(QStringLiteral("the file is cut or incomplete: it has no [RECIPE] 125, which every save writes")))
        << log.last().toStdString();
}

TEST_F(RecFile, VKFilesRefusedWhole)
{
    auto a = vk47();
    auto b = vk64();
    ASSERT_TRUE(VKSave(*a, path("a.rec")));
    ASSERT_TRUE(VKSave(*b, path("b.rec")));
    // A FileName the files never had, checked through the snapshot after each refusal.
    a->FileName = b->FileName = QStringLiteral("/recipes/earlier.rec");
    // The recipes now differ from their files, so anything applied from a refused file shows.
    a->NumBurst->RecBinVal = 99;
    b->Prop->RecBinVal = 7;
    b->SetSend = true;

    struct Case
    {
        const char *what;
        TVKRecipes *rec;
        QString file;
        std::function<void(IniFile &)> edit;
        QString message;
        QColor colour;
    } cases[] = {
        {"VK64 file into the VK47", a.get(), path("b.rec"), nullptr, MessageLog::text("REC_No_Valid_VK47"), VKclInfo},
        {"VK47 file into the VK64", b.get(), path("a.rec"), nullptr, MessageLog::text("REC_No_Valid_VK64"), VKclInfo},
        {"byte value beyond its register byte", a.get(), path("a.rec"),
         [](IniFile &i) { i.writeString("RECIPE", "HBSens", "300"); }, "[RECIPE] HBSens = 300 (0 - 100)", VKclAlarm},
        {"load type below its minimum", a.get(), path("a.rec"),
         [](IniFile &i) { i.writeString("RECIPE", "LoadType", "0"); }, "[RECIPE] LoadType = 0 (1 - 5)", VKclAlarm},
        {"size that is no number", b.get(), path("b.rec"),
         [](IniFile &i) { i.writeString("RECIPE", "SetASize", "big"); }, "[RECIPE] SetASize = big", VKclAlarm},
        {"size of zero", b.get(), path("b.rec"), [](IniFile &i) { i.writeString("RECIPE", "SetVSize", "0"); },
         "[RECIPE] SetVSize = 0", VKclAlarm},
        {"a key left out", b.get(), path("b.rec"), [](IniFile &i) { i.deleteKey("RECIPE", "SetVSize"); },
         "the file is cut or incomplete: it has no [RECIPE] SetVSize", VKclAlarm},
        {"missing file", a.get(), path("missing.rec"), nullptr, path("missing.rec"), VKclAlarm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("edited.rec");
        QFile::remove(file);
        // Existing sources are copied to edited.rec and edited there, so a.rec and b.rec stay
        // valid for later cases. A missing source is read at its own path.
        if (QFile::exists(c.file)) {
            ASSERT_TRUE(QFile::copy(c.file, file));
            if (c.edit) {
                IniFile ini(file);
                c.edit(ini);
            }
        }
        const QString readFrom = QFile::exists(c.file) ? file : c.file;
        const RecipeSnapshot before(*c.rec);
        // Named values, the voltage size, SetSend and the HBSet enabled flag are checked on their
        // own besides the snapshot.
        const QVector<uint16_t> named = namedValues(c.rec);
        const long double vSize = b->SetVoltage->UMMax;
        const bool hbEnabled = a->HBSet->Enabled;
        log.shown.clear();
        // Each case must be refused with 0 and exactly one message of its expected colour.
        EXPECT_EQ(VKRecipeRead(*c.rec, readFrom), 0);
        ASSERT_EQ(log.shown.size(), 1);
        EXPECT_TRUE(log.last().contains(c.message)) << log.last().toStdString();
        EXPECT_EQ(log.lastColour(), c.colour);
        EXPECT_TRUE(RecipeSnapshot(*c.rec) == before);
        EXPECT_EQ(namedValues(c.rec), named);
        EXPECT_EQ(b->SetVoltage->UMMax, vSize);
        // SetSend was set to true before the loop and must stay true after every refusal.
        EXPECT_TRUE(b->SetSend);
        EXPECT_EQ(a->HBSet->Enabled, hbEnabled);
    }

    // HBSet_enabled missing reads as disabled.
    a->HBSet->Enabled = true;
    IniFile ini(path("a.rec"));
    // Unlike the other keys, which refuse a file when missing, a missing HBSet_enabled still lets
    // the read succeed and leaves HBSet disabled.
    ini.deleteKey("RECIPE", "HBSet_enabled");
    ASSERT_EQ(VKRead(*a, path("a.rec")), 1);
    EXPECT_FALSE(a->HBSet->Enabled);
}

TEST(RecipeTexts, EveryMessageOfFilesAndTransfersHasItsText)
{
    MessageLog log;   // the program's main table, English
    const char *msg[] = {"REC_Loaded",     "REC_No_ValidModel", "REC_ActualVersion", "REC_RecipeVersion",
                         "REC_No_Valid_VK47", "REC_No_Valid_VK64", "REC_Bad_Value",  "REC_Uploaded",
                         "REC_Sended",     "REC_Send_Failed",   "REC_ID_Not_Found",  "TST_No_Valid_UnitType",
                         "TST_No_Valid_UnitRev"};
    const char *tools[] = {"Pag1Title", "Pag1Item2", "Pag1Item3", "Pag1Item4",
                           "Pag2Title", "Pag2Item2", "Pag2Item3", "Pag2Item4"};
    // Only languages 1 and 2 are checked. The loop ends on language 2, the English that other
    // tests expect.
    for (int lang : {1, 2}) {
        LNG_MainTable()->ChangeLang(lang);
        // A text counts as present when it is not empty and not a lone "-" once trimmed.
        auto has = [](const char *section, const char *key) {
            const QString t = LNG_GetString(section, key).trimmed();
            return !t.isEmpty() && t != u"-";
        };
        for (const char *k : msg)
            EXPECT_TRUE(has("MSG", k)) << k << " " << lang;
        for (const char *k : {"REC_Not_Loaded", "REC_File_Changed", "REC_Ask_Replace_Changed", "FILE_Filter_Recipe"})
            EXPECT_TRUE(has("MSG", k)) << k << " " << lang;
        for (const char *k : tools)
            EXPECT_TRUE(has("RECTOOLS", k)) << k << " " << lang;
    }
}
