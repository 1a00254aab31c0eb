// "Save picture" writes the kind of picture its file's name says: "picture1.png" is a PNG whatever
// entry of the dialog was chosen, a name without the extension of a picture gets the chosen
// entry's. Every window that offers it is driven through its own button: each model's TEST page
// (as the program makes it), the trend scope, its export and the waveform viewer. The files hold
// what their first bytes say they are. The windows are checked against the sources: every one
// that saves a picture of itself has its row.
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKTestPageForm.h"
#include "TformTALIXZelScope.h"
#include "VKFileDialog.h"
#include "VKNavigator.h"
#include "VKPageDockFactory.h"
#include "VKToolOpeners.h"
#include "VKUtils.h"
#include "test_source_scan.h"
#include "test_startup_folder.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QTest>
#include <functional>

namespace {

// The first bytes of each kind of picture.
const QByteArray Png("\x89PNG\r\n\x1a\n", 8);
const QByteArray Bmp("BM");
const QByteArray Jpeg("\xFF\xD8\xFF", 3);

const QString BitmapEntry = QStringLiteral("Bitmap (*.bmp)");
const QString JpegEntry = QStringLiteral("Jpeg (*.jpg)");

struct Name {
    const char *typed;     // as the user typed it
    QString entry;         // the dialog's entry chosen
    const char *written;   // the file that holds the picture
    QByteArray magic;
};

class Snapshots : public StartupFolderTest
{
protected:
    TFormMain *main = nullptr;
    QList<VKMsgShown> shown;

    void SetUp() override
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return m.kind == VKbtOk ? VKResOk : VKResYes;
        });
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        StartupFolderTest::TearDown();
    }
    static QByteArray head(const QString &path, int n)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }
    // Clicks the window's button with the dialog answered by `typed` and the entry; what the
    // file the name leads to starts with, or why there is none.
    ::testing::AssertionResult saves(QAbstractButton *button, const Name &n)
    {
        const QString folder = dir.filePath("pictures");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        VKFileRequest asked;
        VKSetFileResponder([&](const VKFileRequest &r) {
            asked = r;
            return VKFileAnswer{QDir(folder).filePath(QString::fromLatin1(n.typed)), n.entry};
        });
        shown.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        VKSetFileResponder({});
        if (asked.mode != VKFileRequest::Save)
            return ::testing::AssertionFailure() << "the button asked for no file";
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (files != QStringList{QString::fromLatin1(n.written)})
            return ::testing::AssertionFailure() << "files written: " << files.join(", ").toStdString();
        const QByteArray start = head(QDir(folder).filePath(files[0]), n.magic.size());
        if (start != n.magic)
            return ::testing::AssertionFailure() << n.written << " starts with " << start.toHex().toStdString();
        if (!shown.isEmpty())
            return ::testing::AssertionFailure() << "a message: " << shown[0].text.toStdString();
        return ::testing::AssertionSuccess();
    }
};

// The windows that save a picture of themselves: what a row covers in the sources.
QSet<QString> snapshotSources()
{
    QSet<QString> files = FilesOf(ScanSources(QRegularExpression(QStringLiteral(R"(\bVKSaveFormImg\s*\()"))));
    files.remove(QStringLiteral("core/VKUtils.cpp"));   // the routine itself
    for (auto it = files.begin(); it != files.end();)
        it = it->endsWith(QLatin1String(".h")) ? files.erase(it) : std::next(it);
    return files;
}

} // namespace

TEST_F(Snapshots, EveryWindowSavesThePictureItsNameSays)
{
    const Name names[] = {
        {"picture1.png", JpegEntry, "picture1.png", Png},        // the dialog's default entry
        {"picture1.png", BitmapEntry, "picture1.png", Png},
        {"picture2.bmp", JpegEntry, "picture2.bmp", Bmp},
        {"picture3.jpg", BitmapEntry, "picture3.jpg", Jpeg},
        {"picture4.JPEG", BitmapEntry, "picture4.JPEG", Jpeg},
        {"picture5", BitmapEntry, "picture5.bmp", Bmp},
        {"picture6", JpegEntry, "picture6.jpg", Jpeg},
        {"picture7.v2", BitmapEntry, "picture7.v2.bmp", Bmp},   // no picture's extension
    };
    // On every window, the name's kind against the other entry, and a name without one.
    const Name perWindow[] = {names[1], names[3], names[5]};

    struct Window {
        QString what;
        QString source;
        std::function<QAbstractButton *()> open;
        std::function<void()> close;
    };
    QList<Window> windows;
    // Every model's TEST page, as the program makes it; the pages that offer a picture.
    std::unique_ptr<QWidget> page;
    QStringList offering;
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const TVKModelPages &m = VKModelPagesAt(i);
        const QString key = QString::fromLatin1(m.Key);
        const TVKPageMaker make = TVKPageFactory::Instance().Maker(key, TVKPageKind::Test);
        TVKRecipes *rec = VKConfigurator->RecipeByKey(key);
        if (!make || !rec)
            continue;
        windows.append({"TEST page of " + key, "live/TVKTestPageForm.cpp",
                        [&, make, rec, key, m = &m]() -> QAbstractButton * {
                            rec->VKEnsureTables();
                            VKSetActiveRecipe(rec);
                            VKActiveRecipe = key;
                            page.reset(make(TVKPageContext{m, rec, QStringLiteral("FormTest"), nullptr}).Form);
                            page->resize(1280, 800);
                            page->show();
                            auto *form = dynamic_cast<TVKTestPageForm *>(page.get());
                            return form ? form->SnapshotButton() : nullptr;
                        },
                        [&] { page.reset(); }});
    }
    windows.append({"trend scope", "monitor/TFormVKScope.cpp",
                    [] {
                        VKOpenTool(TVKTool::Scope);
                        return FormVKScope ? static_cast<QAbstractButton *>(FormVKScope->AdvToolButton7) : nullptr;
                    },
                    [] {}});
    windows.append({"trend export", "monitor/TFormScopeExport.cpp",
                    [] {
                        if (FormVKScope)
                            FormVKScope->actExportExecute();
                        return FormScopeExport ? static_cast<QAbstractButton *>(FormScopeExport->AdvToolBarButton2) : nullptr;
                    },
                    [] {}});
    windows.append({"waveform viewer", "monitor/TformTALIXZelScope.cpp",
                    [] {
                        VKOpenTool(TVKTool::WaveViewer);
                        return formTALIXZelScope ? static_cast<QAbstractButton *>(formTALIXZelScope->TBSave) : nullptr;
                    },
                    [] { delete formTALIXZelScope; }});

    // The rule itself, on the main window's own picture.
    for (const Name &n : names) {
        SCOPED_TRACE(n.typed + (" with " + n.entry).toStdString());
        QString asked;
        const QString folder = dir.filePath("pictures");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        VKSetFileResponder([&](const VKFileRequest &r) { return VKFileAnswer{QDir(folder).filePath(n.typed), n.entry}; });
        ASSERT_TRUE(VKSaveFormImg(main));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QString::fromLatin1(n.written)});
        EXPECT_EQ(head(QDir(folder).filePath(n.written), n.magic.size()).toHex(), n.magic.toHex());
    }

    for (const Window &w : windows) {
        SCOPED_TRACE(w.what.toStdString());
        QAbstractButton *button = w.open();
        if (!button) {
            w.close();
            continue;   // a page without the button
        }
        offering << w.what;
        for (const Name &n : perWindow) {
            SCOPED_TRACE(n.typed);
            EXPECT_TRUE(saves(button, n));
        }
        w.close();
    }
    // Each family's TEST page with the button and each tool window was met.
    for (const char *one : {"TEST page of VK47", "TEST page of SOLVARA3PH", "TEST page of TALIXM", "TEST page of TALIXHP",
                            "TEST page of TALIXC", "trend scope", "trend export", "waveform viewer"})
        EXPECT_TRUE(offering.contains(QString::fromLatin1(one))) << one << " offered no picture";

    // Every window of the program that saves a picture of itself has its row.
    QSet<QString> covered;
    for (const Window &w : windows)
        covered.insert(w.source);
    for (const QString &file : snapshotSources())
        EXPECT_TRUE(covered.contains(file)) << file.toStdString() << " saves a picture and has no row";
}
