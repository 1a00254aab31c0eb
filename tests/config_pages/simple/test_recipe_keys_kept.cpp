// A recipe keeps what its file holds: every key the program writes into a recipe file comes back
// unchanged when the file is opened and saved again with Save As, on every model of the registry.
// The keys are the ones the model's own save writes, each given a value other than the default
// that the model's reader accepts, so a key the reader drops or a writer that puts something else
// in its place shows as a key that changed.
#include "LiveRig.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKRecipeClass.h"
#include "VKSimplePageHost.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// [RECIPE] of a file the program wrote, key and value in file order.
using Keys = std::vector<std::pair<QString, QString>>;

Keys keysOf(const QString &path)
{
    Keys out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

bool writeKeys(const QString &path, const Keys &keys)
{
    QByteArray text = "[RECIPE]\r\n";
    for (const auto &[k, v] : keys)
        text += (k + QLatin1Char('=') + v).toUtf8() + "\r\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

std::vector<std::string> registryModels()
{
    std::vector<std::string> keys;
    for (const TVKModelInfo &m : TVKConfigurator::Models())
        if (m.Index >= 0)
            keys.emplace_back(m.Key);
    return keys;
}

class RecipeKeysKept : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        const QString ini = dir.filePath(QStringLiteral("NUXAPP.ini"));
        QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), ini);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        OPT_InitFile(ini);
        shared = &TestPageConfigurator();
        key = QString::fromStdString(GetParam());
        rec = shared->RecipeByKey(key);
        ASSERT_NE(rec, nullptr);
        rec->VKEnsureTables();
        VKSetActiveRecipe(rec);
        VKActiveRecipe = key;
        rec->VKLoadDefault();
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            requests << r;
            return VKFileAnswer{pick, r.filter};
        });
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        TVKMsg::setResponder(nullptr);
        if (rec)
            rec->VKLoadDefault();
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        OPT_Free();
    }

    // What the model's save writes for key i after its reader has read the file at path; empty
    // when the reader refused the file.
    QString throughReadAndSave(const QString &path, size_t i)
    {
        const VKRecipeClassOps *ops = VKRecipeOpsOf(*rec);
        if (!ops || ops->read(*rec, path) != 1)
            return QString();
        const QString again = dir.filePath(QStringLiteral("again.rec"));
        if (!VKRecipeSave(*rec, again))
            return QString();
        const Keys k = keysOf(again);
        return i < k.size() ? k[i].second : QString();
    }

    QTemporaryDir dir;
    TVKConfigurator *shared = nullptr;
    QString key;
    TVKRecipes *rec = nullptr;
    QList<VKMsgShown> messages;
    QList<VKFileRequest> requests;
    QString pick;
};

TEST_P(RecipeKeysKept, EveryKeyTheProgramWritesSurvivesOpenAndSaveAs)
{
    // What the model's save writes: its keys, in its order, with the defaults.
    const QString defaults = dir.filePath(QStringLiteral("defaults.rec"));
    ASSERT_TRUE(VKRecipeSave(*rec, defaults));
    const Keys written = keysOf(defaults);
    ASSERT_GT(written.size(), 3u);

    // Each key but the model, the revision and the name (the name is the file's) gets a value other
    // than the default: a parameter's number a word its reader takes (any word where the table
    // leaves it disabled), a Show flag the other state, and every other key a value that the
    // model's reader takes and its save writes as it was (a flag is "1" or "0", whatever other
    // number reads as true).
    Keys held = written;
    QStringList leftAtDefault;
    const QString trial = dir.filePath(QStringLiteral("trial.rec"));
    for (size_t i = 0; i < held.size(); ++i) {
        const QString &k = held[i].first;
        if (k == u"Model" || k == u"Type" || k == u"Name")
            continue;
        if (k == u"Notes") {
            held[i].second = QStringLiteral("kept notes of ") + key;
            continue;
        }
        bool number = false;
        const long long v = held[i].second.toLongLong(&number);
        bool isParam = false;
        const int n = k.toInt(&isParam);
        bool isShow = false;
        if (k.startsWith(QLatin1String("Show")))
            k.mid(4).toInt(&isShow);
        if (isParam && number) {
            const TVKValue *p = rec->Par(n);
            bool found = false;
            for (long long c : {v + 1, v - 1})
                if (!found && c >= 0 && c <= 65535 && VKRecipeWordInRange(p && p->Enabled ? p : nullptr, c)) {
                    held[i].second = QString::number(c);
                    found = true;
                }
            if (!found)
                leftAtDefault << k;
            continue;
        }
        if (isShow && number) {
            held[i].second = v ? QStringLiteral("0") : QStringLiteral("1");
            continue;
        }
        const double d = held[i].second.toDouble();
        bool found = false;
        for (const QString &candidate : number ? QStringList{QString::number(v + 1), QString::number(v - 1)}
                                               : QStringList{QString::number(d + 1, 'g', 15)}) {
            Keys one = written;
            one[i].second = candidate;
            ASSERT_TRUE(writeKeys(trial, one));
            if (throughReadAndSave(trial, i) == candidate) {
                held[i].second = candidate;
                found = true;
                break;
            }
        }
        if (!found)
            leftAtDefault << k;
    }
    // Only a parameter whose range holds nothing but its default keeps it: any other key the reader
    // dropped or the writer replaced is found here.
    for (const QString &k : leftAtDefault) {
        bool isNumber = false;
        const int n = k.toInt(&isNumber);
        const TVKValue *p = isNumber ? rec->Par(n) : nullptr;
        EXPECT_TRUE(p && p->Enabled && p->Min == p->Max) << "no other value taken for " << k.toStdString();
    }
    const QString source = dir.filePath(QStringLiteral("source.rec"));
    ASSERT_TRUE(writeKeys(source, held));
    messages.clear();

    // Open, then Save As under another name, as the user does.
    pick = source;
    ASSERT_TRUE(VKSimplePageDefaults::actOpen(*rec));
    const QString copy = dir.filePath(QStringLiteral("copy.rec"));
    pick = copy;
    VKSimplePageDefaults::actSaveAs(*rec);
    ASSERT_TRUE(QFile::exists(copy));
    for (const VKMsgShown &m : messages)
        EXPECT_NE(m.colour, VKclAlarm) << m.text.toStdString();

    const Keys saved = keysOf(copy);
    ASSERT_EQ(saved.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i) {
        const QString &k = held[i].first;
        ASSERT_EQ(saved[i].first, k);
        if (k == u"Name")
            EXPECT_EQ(saved[i].second, QStringLiteral("copy.rec"));
        else
            EXPECT_EQ(saved[i].second, held[i].second) << k.toStdString() << " (default " << written[i].second.toStdString()
                                                       << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, RecipeKeysKept, ::testing::ValuesIn(registryModels()),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
