// Recipe files cut after every byte (a crash or a full disk during a copy, a disk pulled out):
// each cut either reads back exactly what the whole file holds or is refused whole with a red
// message naming the file, and the recipe stays as it was. No cut shows a value the file lacks.
#include "TVKRecipeFile.h"
#include "VK47VK64BuiltIn.h"
#include "test_transfer_support.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rectest;

namespace {

// Everything a read may change, the named parameters of the VK sets and their flags included.
struct State
{
    explicit State(const TVKRecipes &r) : snap(r)
    {
        if (auto *a = dynamic_cast<const TVKRecipesVK47 *>(&r)) {
            for (TVKValue *p : {a->LoadType.get(), a->Phases.get(), a->ControllType.get(), a->FiringType.get(),
                                a->NumBurst.get(), a->SoftStart.get(), a->DelayTrig.get(), a->PowerScal.get(),
                                a->SsrOn.get(), a->CycleTime.get(), a->HBSet.get(), a->HBSens.get(),
                                a->HBDelay.get()})
                named << p->RecBinVal;
            flags << a->HBSet->Enabled;
        }
        if (auto *b = dynamic_cast<const TVKRecipesVK64 *>(&r)) {
            for (TVKValue *p : {b->LoadType.get(), b->Phases.get(), b->ControllType.get(), b->SoftStart.get(),
                                b->SetVoltage.get(), b->SetCurrent.get(), b->SetPower.get(), b->FeedBack.get(),
                                b->HBDelay.get(), b->HBSens.get(), b->Itegral.get(), b->Prop.get()})
                named << p->RecBinVal;
            flags << b->SetSend << b->PISend;
            sizes << double(b->SetVoltage->UMMax) << double(b->SetCurrent->UMMax);
        }
    }
    bool operator==(const State &o) const
    {
        return snap == o.snap && named == o.named && flags == o.flags && sizes == o.sizes;
    }
    RecipeSnapshot snap;
    QVector<uint16_t> named;
    QVector<bool> flags;
    QVector<double> sizes;
};

struct Kind
{
    const char *name;
    std::function<std::unique_ptr<TVKRecipes>()> make;
    // Values that differ from the defaults a missing key would give, within each range.
    std::function<void(TVKRecipes &)> fill;
};

std::unique_ptr<TVKRecipes> vk47()
{
    auto r = std::make_unique<TVKRecipesVK47>();
    r->Model = QStringLiteral("VK47");
    r->SizeParams(21);
    VKLoadBuiltInVK47(*r);
    return r;
}

std::unique_ptr<TVKRecipes> vk64()
{
    auto r = std::make_unique<TVKRecipesVK64>();
    r->Model = QStringLiteral("VK64");
    r->SizeParams(21);
    VKLoadBuiltInVK64(*r);
    return r;
}

// Each value one step off its default (towards its maximum, or down from it), Show flipped on
// every other parameter, notes of our own.
void fillParams(TVKRecipes &r, const QVector<TVKValue *> &ps)
{
    for (TVKValue *p : ps)
        if (p && p->Max > p->Min)
            p->RecBinVal = p->RecBinVal < p->Max ? uint16_t(p->RecBinVal + 1) : uint16_t(p->RecBinVal - 1);
    r.Notes = QStringLiteral("kept notes");
}

const Kind kKinds[] = {
    {"VK47", vk47,
     [](TVKRecipes &r) {
         auto &a = dynamic_cast<TVKRecipesVK47 &>(r);
         fillParams(r, {a.LoadType.get(), a.Phases.get(), a.ControllType.get(), a.FiringType.get(), a.NumBurst.get(),
                        a.SoftStart.get(), a.DelayTrig.get(), a.PowerScal.get(), a.SsrOn.get(), a.CycleTime.get(),
                        a.HBSet.get(), a.HBSens.get(), a.HBDelay.get()});
         a.HBSet->Enabled = true;
     }},
    {"VK64", vk64,
     [](TVKRecipes &r) {
         auto &b = dynamic_cast<TVKRecipesVK64 &>(r);
         fillParams(r, {b.LoadType.get(), b.Phases.get(), b.ControllType.get(), b.SoftStart.get(),
                        b.SetVoltage.get(), b.SetCurrent.get(), b.SetPower.get(), b.FeedBack.get(), b.HBDelay.get(),
                        b.HBSens.get(), b.Itegral.get(), b.Prop.get()});
         b.SetSend = true;
         b.PISend = true;
     }},
    // The last key written belongs to a parameter the table enables.
    {"SOLVARA3PH",
     [] {
         auto r = shippedRecipe(QStringLiteral("SOLVARA3PH"));
         TVKValue *last = r->Par(r->MaxNumPar);
         last->Enabled = true;
         last->Min = 0;
         last->Max = 1000;
         last->RecBinVal = 10;
         return std::unique_ptr<TVKRecipes>(std::move(r));
     },
     [](TVKRecipes &r) {
         QVector<TVKValue *> ps;
         for (int i = 0; i <= r.MaxNumPar; ++i)
             if (TVKValue *p = r.Par(i); p && p->Enabled) {
                 ps << p;
                 p->Show = i % 2 != 0;
             }
         fillParams(r, ps);
         static_cast<TVKRecipesSV3PH &>(r).Uploaded = true;
     }},
    // As shipped: parameters the table leaves disabled, the last ones among them, hold what the
    // program stored there (the fast settings keep two of them), and every save writes them.
    {"TALIXC", [] { return std::unique_ptr<TVKRecipes>(shippedRecipe(QStringLiteral("TALIXC"))); },
     [](TVKRecipes &r) {
         QVector<TVKValue *> ps;
         int disabled = 0;
         for (int i = 0; i <= r.MaxNumPar; ++i) {
             TVKValue *p = r.Par(i);
             if (p && p->Enabled)
                 ps << p;
             else if (p) {
                 p->RecBinVal = uint16_t(700 + i);
                 p->Show = i % 2 != 0;
                 ++disabled;
             }
         }
         ASSERT_GT(disabled, 0);
         ASSERT_FALSE(r.Par(r.MaxNumPar)->Enabled);
         fillParams(r, ps);
     }},
};

class RecFileCut : public ::testing::TestWithParam<Kind>
{
protected:
    QTemporaryDir dir;
    MessageLog log;
};

} // namespace

TEST_P(RecFileCut, EveryCutReadsTheWholeFileOrIsRefusedWhole)
{
    const Kind &k = GetParam();
    auto rec = k.make();
    ASSERT_NE(rec, nullptr);
    k.fill(*rec);
    const QString file = dir.filePath(QStringLiteral("R.rec"));
    ASSERT_TRUE(VKRecipeSave(*rec, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    ASSERT_TRUE(whole.endsWith("\r\n"));
    // What the whole file gives, read back into a fresh recipe of the kind.
    auto reader = k.make();
    ASSERT_EQ(VKRecipeRead(*reader, file), 1);
    const State wholeState(*reader);
    ASSERT_TRUE(wholeState == State(*rec)) << "the whole file reads back as saved";
    // The reader starts from its model's defaults, which differ from the file in every value.
    auto fresh = k.make();
    fresh->FileName = QStringLiteral("/recipes/earlier.rec");
    const State before(*fresh);

    int loaded = 0, refused = 0;
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(n));
        f.close();
        auto r = k.make();
        r->FileName = QStringLiteral("/recipes/earlier.rec");
        log.shown.clear();
        if (VKRecipeRead(*r, file) == 1) {
            ++loaded;
            EXPECT_TRUE(State(*r) == wholeState) << "cut after " << n << " bytes shows values the file does not hold";
        } else {
            ++refused;
            ASSERT_EQ(log.shown.size(), 1);
            EXPECT_EQ(log.lastColour(), VKclAlarm);
            EXPECT_TRUE(log.last().contains(file)) << log.last().toStdString();
            EXPECT_TRUE(State(*r) == before);
        }
    }
    // A cut anywhere before the last key's line end leaves the file short of something.
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(refused, whole.size());
}

// The two causes, with their words: a last line without its line end, a key every save writes
// missing after a cut at a line end.
TEST_P(RecFileCut, TheMessageSaysWhatIsWrong)
{
    const Kind &k = GetParam();
    auto rec = k.make();
    k.fill(*rec);
    const QString file = dir.filePath(QStringLiteral("R.rec"));
    ASSERT_TRUE(VKRecipeSave(*rec, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const QByteArray lastLine = whole.mid(whole.lastIndexOf("\r\n", whole.size() - 3) + 2);
    const QByteArray lastKey = lastLine.left(lastLine.indexOf('='));
    struct Cut {
        QByteArray bytes;
        QString words;
    } cuts[] = {
        {whole.left(whole.size() - 2), QStringLiteral("the file is cut: its last line has no line end")},
        {whole.left(whole.size() - lastLine.size()),
         QStringLiteral("it has no [RECIPE] %1, which every save writes").arg(QString::fromLatin1(lastKey))},
    };
    for (const Cut &c : cuts) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto r = k.make();
        log.shown.clear();
        EXPECT_EQ(VKRecipeRead(*r, file), 0);
        EXPECT_TRUE(log.last().contains(c.words)) << log.last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecFileCut, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });
