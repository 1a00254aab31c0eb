// File errors in the user's language: the reasons the file layer and the system give in English are
// replaced phrase by phrase with the language table's texts; what the table does not hold, and the
// file names around the phrases, stay as they are.
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUtils.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TLNGRecord msg(const char *key, const char *text)
{
    TLNGRecord r;
    r.Section = "MSG";
    r.Key = key;
    r.Tpy = "txt";
    for (QString &l : r.Ln)
        l = QString::fromUtf8(text);
    return r;
}

class FileErrors : public ::testing::Test
{
protected:
    TLNGLang2System texts{QStringLiteral("MAIN")};
    QList<VKMsgShown> shown;

    void SetUp() override
    {
        texts.SetRows({msg("FILE_Err_NotDir", "Kein Verzeichnis"), msg("FILE_Err_NameTooLong", "Dateiname zu lang"),
                       msg("FILE_Err_ReadOnly", "die Datei ist schreibgeschützt"),
                       msg("FILE_Err_Cut", "die Datei ist abgeschnitten"),
                       msg("FILE_Err_Incomplete", "ihr fehlt %1, das jedes Speichern schreibt"),
                       msg("FILE_Err_FewRecords", "%1 Datensätze für %2 Parameter"),
                       msg("FILE_Err_BigTable", "%1 Bytes, mehr als die %2 Datensätze zu %3 Bytes")});
        texts.ChangeLang(3);
        LNG_SetMainTable(&texts);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return VKResOk;
        });
    }
    void TearDown() override
    {
        TVKMsg::setResponder({});
        LNG_SetMainTable(nullptr);
    }
};

} // namespace

TEST_F(FileErrors, ReasonsAreToldInTheTablesWordsAndTheRestStays)
{
    const struct {
        const char *reason, *told;
    } cases[] = {
        {"Not a directory", "Kein Verzeichnis"},
        {"/rec/a.rec: File name too long", "/rec/a.rec: Dateiname zu lang"},
        {"the file is read-only", "die Datei ist schreibgeschützt"},
        {"the file is cut: its last line has no line end", "die Datei ist abgeschnitten"},
        {"the file is cut or incomplete: it has no [RECIPE] SsrOn, which every save writes",
         "ihr fehlt [RECIPE] SsrOn, das jedes Speichern schreibt"},
        // Each part in its place, however many the phrase has.
        {"12 records for 40 parameters", "12 Datensätze für 40 Parameter"},
        {"9000 bytes, more than the 255 records of 32 bytes a table can hold",
         "9000 Bytes, mehr als die 255 Datensätze zu 32 Bytes"},
        {"Permission denied", "Permission denied"},   // no text in the table: as the system says it
        {"a reason of its own", "a reason of its own"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(VKFileReasonText(QString::fromUtf8(c.reason)), QString::fromUtf8(c.told));
    }
}

TEST_F(FileErrors, AReportNamesHeadlineFileAndReasonInRed)
{
    EXPECT_FALSE(VKReportFileError("/rec/<a>.rec", "Not a directory", "Rezeptdatei nicht geladen"));
    EXPECT_FALSE(VKReportFileError("/rec/b.rec", "the file is read-only"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QString::fromUtf8("Rezeptdatei nicht geladen<BR><B>/rec/&lt;a&gt;.rec</B><BR>Kein Verzeichnis"));
    EXPECT_EQ(shown[1].text, QString::fromUtf8("<B>/rec/b.rec</B><BR>die Datei ist schreibgeschützt"));
    for (const VKMsgShown &m : shown) {
        EXPECT_EQ(m.colour, VKclAlarm);
        EXPECT_EQ(m.kind, VKbtOk);
    }
}

// Every reason the system gives for a file it cannot open, read, write, rename or lock is told in
// the shipped tables' words, in German and in Italian: none is left in English inside a box.
TEST(FileErrorsShipped, EverySystemReasonForAFileIsTranslated)
{
    TLNGLang2System table{QStringLiteral("MAIN")};
    QString error;
    ASSERT_TRUE(table.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    LNG_SetMainTable(&table);
    const int codes[] = {EPERM,  ENOENT, EINTR,  EIO,    ENXIO,  EBADF,   EAGAIN, ENOMEM,    EACCES,    EBUSY,
                         EEXIST, EXDEV,  ENODEV, ENOTDIR, EISDIR, EINVAL, ENFILE, EMFILE,   ETXTBSY,   EFBIG,
                         ENOSPC, ESPIPE, EROFS,  EMLINK, ENAMETOOLONG, ENOLCK, ENOSYS, ENOTEMPTY, ELOOP, EOVERFLOW,
                         EOPNOTSUPP, ESTALE, EDQUOT, ENOTTY, ECANCELED};
    for (int lang : {3, 1}) {
        table.ChangeLang(lang);
        for (int code : codes) {
            const QString english = QString::fromLocal8Bit(std::strerror(code));
            const QString told = VKFileReasonText(QStringLiteral("/rec/a.rec: ") + english);
            EXPECT_TRUE(told.startsWith(QStringLiteral("/rec/a.rec: "))) << told.toStdString();
            EXPECT_FALSE(told.contains(english)) << lang << ": " << english.toStdString();
        }
    }
    LNG_SetMainTable(nullptr);
}
