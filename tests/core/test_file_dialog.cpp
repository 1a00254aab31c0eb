// The shared file chooser: a save that names an existing file asks before it is replaced, in the
// program's message box; No answers as a cancelled dialog does.
#include "TLNGLang2System.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TLNGRecord txt(const char *key, const char *en)
{
    TLNGRecord r;
    r.Section = "MSG";
    r.Key = key;
    r.Tpy = "txt";
    for (QString &l : r.Ln)
        l = QString::fromUtf8(en);
    return r;
}

class FileDialogTest : public ::testing::Test
{
protected:
    TLNGLang2System texts{QStringLiteral("MAIN")};
    QTemporaryDir dir;
    QList<VKMsgShown> asked;
    int answer = VKResNo;

    void SetUp() override
    {
        texts.SetRows({txt("FILE_Ask_OverWrite", "Replace?"), txt("LOG_FileOverwite", "Replace the log?")});
        texts.ChangeLang(2);
        LNG_SetMainTable(&texts);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            asked << m;
            return answer;
        });
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        TVKMsg::setResponder({});
        LNG_SetMainTable(nullptr);
    }
    QString existing(const char *name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        return f.fileName();
    }
};

} // namespace

TEST_F(FileDialogTest, ASaveOverAnExistingFileAsksAndNoGivesNoFile)
{
    const QString old = existing("old.txt");
    const QString fresh = dir.filePath("new.txt");
    struct Case {
        const char *what;
        VKFileRequest::Mode mode;
        QString file;
        int answer;
        bool asks;
        bool kept;   // the chosen name comes back
    } cases[] = {
        {"save, new file", VKFileRequest::Save, fresh, VKResNo, false, true},
        {"save, existing, No", VKFileRequest::Save, old, VKResNo, true, false},
        {"save, existing, Yes", VKFileRequest::Save, old, VKResYes, true, true},
        {"open, existing", VKFileRequest::Open, old, VKResNo, false, true},
        {"folder, existing", VKFileRequest::Directory, dir.path(), VKResNo, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{c.file, "Text (*.txt)"}; });
        answer = c.answer;
        asked.clear();
        VKFileRequest req;
        req.mode = c.mode;
        const VKFileAnswer a = VKAskFile(req);
        ASSERT_EQ(asked.size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(asked[0].kind, VKbtYesNo);
            EXPECT_EQ(asked[0].colour, VKclInfo);
            EXPECT_TRUE(asked[0].text.startsWith("Replace?")) << asked[0].text.toStdString();
            EXPECT_TRUE(asked[0].text.contains(c.file)) << asked[0].text.toStdString();
        }
        EXPECT_EQ(a.fileName, c.kept ? c.file : QString());
    }
}

TEST_F(FileDialogTest, TheQuestionSaysWhatTheFileHoldsAndTheCallerMayChooseItsWords)
{
    const QString old = existing("a&b.rec");
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{old, {}}; });
    QStringList described;
    VKFileRequest req;
    req.mode = VKFileRequest::Save;
    req.describeExisting = [&](const QString &file) {
        described << file;
        return QStringLiteral("holds <b>model X</b>");
    };
    EXPECT_TRUE(VKAskFile(req).fileName.isEmpty());
    EXPECT_EQ(described, QStringList{old});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(QString(old).toHtmlEscaped()));
    EXPECT_TRUE(asked[0].text.endsWith("holds <b>model X</b>")) << asked[0].text.toStdString();

    // A new file: nothing to describe, nothing asked.
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{dir.filePath("new.rec"), {}}; });
    described.clear();
    asked.clear();
    EXPECT_EQ(VKAskFile(req).fileName, dir.filePath("new.rec"));
    EXPECT_TRUE(described.isEmpty());
    EXPECT_TRUE(asked.isEmpty());

    // The data logger's own question, in red.
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{old, {}}; });
    VKFileRequest log;
    log.mode = VKFileRequest::Save;
    log.overwriteKey = "LOG_FileOverwite";
    log.overwriteAlarm = true;
    answer = VKResYes;
    EXPECT_EQ(VKAskFile(log).fileName, old);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.startsWith("Replace the log?"));
    EXPECT_EQ(asked[0].colour, VKclAlarm);
}

// A save that names a file its user made read-only is not asked about: one red box names the file
// and says it is read-only, and no file comes back, whatever the replace question would have been
// answered. Opening such a file is no save: it comes back as chosen.
TEST_F(FileDialogTest, AReadOnlyFileIsNotOfferedForReplacing)
{
    texts.SetRows({txt("FILE_Ask_OverWrite", "Replace?"), txt("FILE_Err_ReadOnly", "locked file")});
    const QString locked = existing("locked.txt");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{locked, "Text (*.txt)"}; });
    for (const int given : {VKResYes, VKResNo}) {
        answer = given;
        asked.clear();
        VKFileRequest req;
        req.mode = VKFileRequest::Save;
        EXPECT_TRUE(VKAskFile(req).fileName.isEmpty());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, VKbtOk);
        EXPECT_EQ(asked[0].colour, VKclAlarm);
        EXPECT_TRUE(asked[0].text.contains(locked)) << asked[0].text.toStdString();
        EXPECT_TRUE(asked[0].text.contains("locked file")) << asked[0].text.toStdString();
    }
    asked.clear();
    VKFileRequest open;
    open.mode = VKFileRequest::Open;
    EXPECT_EQ(VKAskFile(open).fileName, locked);
    EXPECT_TRUE(asked.isEmpty());
}

// A name that says no kind of file the caller writes gets the chosen entry's extension, and the
// replace question is asked about that name; a name that says one keeps it, in any case.
TEST_F(FileDialogTest, ANameWithoutTheCallersKindGetsTheChosenEntrysExtension)
{
    const QString shotBmp = existing("shot.bmp");
    const struct {
        const char *typed;
        const char *entry;
        QString expected;
        bool asks;
    } cases[] = {
        {"shot", "Bitmap (*.bmp)", shotBmp, true},
        {"shot", "Jpeg (*.jpg)", dir.filePath("shot.jpg"), false},
        {"shot.PNG", "Bitmap (*.bmp)", dir.filePath("shot.PNG"), false},
        {"shot.v2", "Jpeg (*.jpg)", dir.filePath("shot.v2.jpg"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.entry);
        VKSetFileResponder([&](const VKFileRequest &) { return VKFileAnswer{dir.filePath(c.typed), c.entry}; });
        answer = VKResYes;
        asked.clear();
        VKFileRequest req;
        req.mode = VKFileRequest::Save;
        req.filter = "Bitmap (*.bmp);;Jpeg (*.jpg)";
        req.kindSuffixes = {"bmp", "jpg", "png"};
        EXPECT_EQ(VKAskFile(req).fileName, c.expected);
        ASSERT_EQ(asked.size(), c.asks ? 1 : 0);
        if (c.asks)
            EXPECT_TRUE(asked[0].text.contains(c.expected)) << asked[0].text.toStdString();
    }
}
