/*
 * Exercises the shared helper routines: model predicates keyed on the global VKActiveRecipe, bit
 * and number conversions, the status-bar progress counter, delays that keep the event loop
 * running, the log and string file writers, form snapshots, picture loading, the help-page address
 * and the docking of forms. Message boxes and file dialogs go through responders installed with
 * TVKMsg::setResponder and VKSetFileResponder, which record what would be shown and supply the
 * answer. Each test that installs one resets it with an empty responder at its end, so later tests
 * see the default again. Global state such as VKActiveRecipe, OptImgDir, UrlAttuale and the
 * progress panel is set by the tests themselves.
 */
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include "QtPrinters.h"
#include <gtest/gtest.h>
#include <map>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file shows up
// as a content mismatch in the caller's comparison rather than failing here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Helpers, ModelPredicatesCompareTheActiveKeyExactly)
{
    // Each predicate is keyed by its name so results can be compared as name lists; std::map
    // orders const char* keys by pointer value, not by text, which is why both lists are sorted
    // before they are compared.
    const std::map<const char *, bool (*)()> preds = {
        {"IsVK47", IsVK47},           {"IsVK64", IsVK64},           {"IsSV1PH", IsSV1PH},
        {"IsSV2PH", IsSV2PH},         {"IsSV3PH", IsSV3PH},         {"IsSVxPH", IsSVxPH},
        {"IsVK58E2PH", IsVK58E2PH},   {"IsVK58E3PH", IsVK58E3PH},   {"IsVK58ExPH", IsVK58ExPH},
        {"IsKWE", IsKWE},             {"IsTalixM", IsTalixM},       {"IsTalixM3PH", IsTalixM3PH},
        {"IsTalixCL", IsTalixCL},     {"IsTalixHP", IsTalixHP},     {"IsTaleX", IsTaleX},
        {"IsTaleX3PH", IsTaleX3PH},   {"IsTaleXx", IsTaleXx},       {"IsTalixC", IsTalixC},
        {"IsTalixC2PH", IsTalixC2PH}, {"IsTalixC3PH", IsTalixC3PH}, {"IsTalixCx", IsTalixCx},
        {"IsTalixS", IsTalixS},       {"IsTalixPC", IsTalixPC},     {"IsTalixPN", IsTalixPN},
        {"IsTalixPN2", IsTalixPN2},   {"IsTalixPC3PH", IsTalixPC3PH},
    };
    // Each key lists the predicates that must be true, and every other predicate must be false;
    // for example "SOLVARA2PH" makes both the single model IsSV2PH and the family IsSVxPH true.
    struct Case {
        const char *key;
        QStringList trueOnes;
    } cases[] = {
        {"VK47", {"IsVK47"}},
        {"SOLVARA2PH", {"IsSV2PH", "IsSVxPH"}},
        {"VK58E3PH", {"IsVK58E3PH", "IsVK58ExPH"}},
        {"KWE", {"IsKWE"}},
        {"TALEX", {"IsTaleX", "IsTaleXx"}},
        {"TALEX3PH", {"IsTaleX3PH", "IsTaleXx"}},
        {"TALEX1x3", {}},   // no predicate covers it
        {"TALIXC2PH", {"IsTalixC2PH", "IsTalixCx"}},
        {"TALIXPCRST", {"IsTalixPC3PH"}},
        {"TALIXPN2", {"IsTalixPN2"}},
        {"talixc", {}},     // exact comparison
        {"", {}},
    };
    for (const Case &c : cases) {
        // The predicates take no argument, so each case sets the global key that they all read.
        VKActiveRecipe = c.key;
        QStringList got;
        for (const auto &[name, fn] : preds)
            if (fn())
                got << name;
        QStringList want = c.trueOnes;
        want.sort();
        got.sort();
        // Streaming c.key labels a failing case with the key that produced it.
        EXPECT_EQ(got, want) << c.key;
    }
    // Leaves the global key empty for the tests that follow.
    VKActiveRecipe.clear();
}

TEST(Helpers, BitsAndNumbers)
{
    // WordToInt reads a 16-bit word as two's complement: 65535 gives -1 and 32768 gives -32768,
    // while 32767 stays as it is.
    EXPECT_EQ(WordToInt(65535), -1);
    EXPECT_EQ(WordToInt(32767), 32767);
    EXPECT_EQ(WordToInt(32768), -32768);
    // A flag of 0 clears the bit: 0x00F0 with bit 4 cleared is 0x00E0.
    EXPECT_EQ(VKSetBit(0x00F0, 4, 0), 0x00E0u);
    // A nonzero flag such as 5 sets the bit; setting bit 31 gives 0x80000000, so the result is an
    // unsigned 32-bit value.
    EXPECT_EQ(VKSetBit(0, 31, 5), 0x80000000u);
    EXPECT_EQ(VKGetBit(0x8000, 15), 1);
    EXPECT_EQ(VKGetBit(0x8000, 14), 0);
    EXPECT_TRUE(VKGetBitBool(0x80000000u, 31));
    // Bit index 32 lies past a 32-bit word and reads as 0, so it does not wrap to bit 0, which is
    // set in 0xFFFFFFFF.
    EXPECT_EQ(VKGetBit(0xFFFFFFFF, 32), 0);
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_FALSE(IntToBool(0));
    // Any nonzero value counts as true, negative ones included.
    EXPECT_TRUE(IntToBool(-3));

    // IntToBin1 writes the low 'digits' bits, most significant first, and puts " - " after each
    // group of four counted from the left: 0x15 in 5 digits is 10101, shown as "1010 - 1", and 45
    // in 6 digits is "1011 - 01"; 0 digits gives an empty text.
    struct Bin {
        uint32_t v;
        int digits;
        const char *text;
    } bins[] = {{9, 4, "1001"}, {0x15, 5, "1010 - 1"}, {5, 8, "0000 - 0101"}, {45, 6, "1011 - 01"}, {0, 0, ""}};
    for (const Bin &b : bins)
        EXPECT_EQ(IntToBin1(b.v, b.digits), QString(b.text)) << b.v << "/" << b.digits;
    // In these cases IntToBin gives eight digits: 5 is padded with zeros, and 0x1FF keeps only its
    // low eight bits.
    EXPECT_EQ(IntToBin(5), "00000101");
    EXPECT_EQ(IntToBin(0x1FF), "11111111");
    // The high byte comes first: 0x41 then 0x42 give "AB".
    EXPECT_EQ(IntToChars(0x4142), "AB");
    // GetStringFrom returns up to four characters after the separator ("12345" gives "1234"); when
    // there is no separator it returns the first four characters of the whole text ("abcdef" gives
    // "abcd").
    EXPECT_EQ(GetStringFrom("Lang=12345", "="), "1234");
    EXPECT_EQ(GetStringFrom("a=b", "="), "b");
    EXPECT_EQ(GetStringFrom("abcdef", "="), "abcd");
}

TEST(Helpers, StatusBarProgressRefreshesAboutTenTimes)
{
    QWidget window;
    QProgressBar bar(&window);
    // The bar must be registered before CircSet drives it; the panel is unregistered with null
    // pointers at the end, so no later test touches these stack widgets.
    VKSetProgressPanel(&bar, &window);
    struct Case {
        int max;
        int refreshes;
    } cases[] = {{5, 5}, {9, 9}, {100, 10}, {192, 10}, {10, 10}};
    for (const Case &c : cases) {
        CircSet(0, c.max, true, "x", 1);
        EXPECT_EQ(bar.value(), 0);
        EXPECT_EQ(bar.maximum(), c.max);
        int refreshes = 0;
        for (int i = 0; i < c.max; ++i)
            refreshes += CircInc() ? 1 : 0;
        EXPECT_EQ(refreshes, c.refreshes) << c.max;
        // After max increments the bar shows the full count, whichever steps refreshed it.
        EXPECT_EQ(bar.value(), c.max);
        // CircClose puts the value back to 0, so the next case starts clean.
        CircClose();
        EXPECT_EQ(bar.value(), 0);
    }
    // Once closed, the progress is no longer visible.
    EXPECT_FALSE(CircGetVisible());
    VKSetProgressPanel(nullptr, nullptr);
}

TEST(Helpers, DelaysWaitOnTheClockAndKeepEventsFlowing)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Even a zero delay processes pending events once, so the zero-time single-shot timer fires
    // inside the call.
    VKDelayMs(0);
    EXPECT_TRUE(ran);   // one pass of event processing

    int ticks = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] { ++ticks; });
    // A 5 ms repeating timer counts how often the event loop ran during the wait.
    t.start(5);
    QElapsedTimer clock;
    clock.start();
    VKDelayMSec(60);
    EXPECT_GE(clock.elapsed(), 60);
    // The one-second upper bound stops a wait that never ends from passing the test.
    EXPECT_LT(clock.elapsed(), 1000);
    // Three or more 5 ms ticks within 60 ms show that the wait kept serving the caller's timers
    // instead of blocking them.
    EXPECT_GE(ticks, 3);   // the caller's timers ran during the wait
}

TEST(Helpers, LogsFileWritesHeaderOnceThenEntries)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("master.log");
    // The first write to a new file puts the title line and a rule of 24 dashes before the entry;
    // the second write to the same file appends only its own entry.
    ASSERT_TRUE(LogsFile(p, "LogsMasterError", "first"));
    ASSERT_TRUE(LogsFile(p, "LogsMasterError", "second"));
    // Lines end in CR LF, so splitting on it leaves an empty last element.
    const QStringList lines = QString::fromUtf8(readAll(p)).split("\r\n");
    ASSERT_EQ(lines.size(), 5);   // 4 lines and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "LogsMasterError");
    EXPECT_EQ(lines[1], QString(24, '-'));
    EXPECT_TRUE(lines[2].endsWith(" - first")) << lines[2].toStdString();
    // Each entry carries an hh:mm:ss time stamp, then " - " and the message.
    EXPECT_TRUE(lines[3].contains(QRegularExpression(R"(\d\d:\d\d:\d\d - second$)"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "");
}

TEST(Helpers, FileWritersReportFailuresInRed)
{
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    QTemporaryDir dir;
    const QString p = dir.filePath("s.bin");
    // The text is written as UTF-16LE: 'A' and 'è' give the four bytes 41 00 E8 00.
    ASSERT_TRUE(VKSaveString(p, QStringLiteral("A\u00E8")));
    EXPECT_EQ(readAll(p), QByteArray("A\0\xE8\0", 4));   // UTF-16LE, no BOM, no line end

    // A path inside a folder that does not exist makes every writer fail.
    const QString bad = dir.filePath("missing/s.bin");
    EXPECT_FALSE(VKSaveString(bad, "x"));
    EXPECT_FALSE(LogsFile(bad, "d", "m"));
    // The repeated failure to the same log shows nothing new, so shown holds two messages: one
    // from VKSaveString and one from the first LogsFile.
    EXPECT_FALSE(LogsFile(bad, "d", "m"));   // the same log reports only once
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains("missing/s.bin"));
    TVKMsg::setResponder({});
}

TEST(Helpers, SnapshotAsksBeforeReplacingAFile)
{
    QTemporaryDir dir;
    // The save dialog is expected to open in this folder; seen.dir is compared with it exactly,
    // trailing slash included.
    OptImgDir = dir.path() + "/";
    QLabel form("snapshot");
    form.resize(120, 40);
    const QString target = dir.filePath("shot.jpg");
    VKFileRequest seen;
    // The filter answered first says Bitmap, yet the file is written as JPEG.
    QString filterChoice = "Bitmap (*.bmp)";
    // Records the request the save dialog receives and answers with the target path and the
    // current filter choice.
    VKSetFileResponder([&](const VKFileRequest &r) {
        seen = r;
        return VKFileAnswer{target, filterChoice};
    });
    int answer = VKResNo;
    int asked = 0;
    // Every question must be a Yes/No one; 'answer' chooses the reply and 'asked' counts the
    // questions.
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        ++asked;
        EXPECT_EQ(m.kind, VKbtYesNo);
        return answer;
    });

    ASSERT_TRUE(VKSaveFormImg(&form));   // new file: no question; a JPEG, as its name says
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(seen.dir, OptImgDir);
    // The dialog is offered the JPEG filter as its preselected choice.
    EXPECT_EQ(seen.selectedFilter, "Jpeg (*.jpg)");
    const QByteArray first = readAll(target);
    // FF D8 is the JPEG start-of-image marker.
    EXPECT_TRUE(first.startsWith("\xFF\xD8"));   // JPEG

    form.setText("another snapshot");
    filterChoice = "Jpeg (*.jpg)";
    // The file now exists, so the save asks first; a No answer returns false and leaves the old
    // bytes in place.
    EXPECT_FALSE(VKSaveFormImg(&form));   // exists, answered No: unchanged
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readAll(target), first);

    answer = VKResYes;
    // With a Yes answer the new picture is written over the old one, still as JPEG.
    ASSERT_TRUE(VKSaveFormImg(&form));
    EXPECT_NE(readAll(target), first);
    EXPECT_TRUE(readAll(target).startsWith("\xFF\xD8"));

    VKSetFileResponder({});
    TVKMsg::setResponder({});
}

// A picture from a file: read when there, nothing and no word when missing, and a file far larger
// than a picture refused in red, naming it and the limit, without being read.
TEST(Helpers, PicturesAreReadWithinTheirLimit)
{
    QTemporaryDir dir;
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A 24x16 red PNG is written with Qt's own encoder, so the loaded pixmap can be checked by its
    // size and by one pixel's colour.
    ASSERT_TRUE(image.save(dir.filePath("logo.png")));
    QPixmap pm;
    ASSERT_TRUE(VKLoadPicture(dir.filePath("logo.png"), &pm));
    EXPECT_EQ(pm.size(), QSize(24, 16));
    EXPECT_EQ(pm.toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(shown.isEmpty());

    QPixmap none;
    // A missing file returns false, leaves the pixmap null and shows no message.
    EXPECT_FALSE(VKLoadPicture(dir.filePath("missing.png"), &none));
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(shown.isEmpty());

    {
        QFile big(dir.filePath("huge.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize gives a 3 GiB file without writing its bytes; the closing brace closes the file
        // before it is loaded.
        ASSERT_TRUE(big.resize(3ll << 30));
    }
    // The file's size alone refuses it: the call returns false, the pixmap stays null and exactly
    // one red message appears.
    EXPECT_FALSE(VKLoadPicture(dir.filePath("huge.png"), &none));
    EXPECT_TRUE(none.isNull());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains(dir.filePath("huge.png")));
    EXPECT_TRUE(shown[0].text.contains("33554432")) << shown[0].text.toStdString();
    TVKMsg::setResponder({});
}

TEST(Helpers, HelpAddressIsRememberedAndFormsDock)
{
    // UrlAttuale holds the last help address; clearing it makes a first check of a new address
    // report it as new.
    UrlAttuale.clear();
    // An empty address does not count as new.
    EXPECT_FALSE(VKCheckAddres(""));
    EXPECT_TRUE(VKCheckAddres("doc/a.htm"));
    QTextBrowser browser;
    // Loading the page stores its address, so the same address is not new afterwards.
    VKFindAddress("doc/a.htm", &browser);
    EXPECT_FALSE(VKCheckAddres("doc/a.htm"));
    // Its pictures are found beside it; a page that is not there says so in its place.
    EXPECT_EQ(browser.document()->baseUrl(), QUrl::fromLocalFile(VKApplicationPath + "doc/a.htm"));
    // The page is looked for under VKApplicationPath, and the full path appears in the browser's
    // text.
    EXPECT_TRUE(browser.toPlainText().contains(VKApplicationPath + "doc/a.htm")) << browser.toPlainText().toStdString();

    QWidget panel;
    QWidget *form = new QWidget;
    // The form becomes a child of the panel and is shown.
    VKLoadForm(form, &panel);
    EXPECT_EQ(form->parentWidget(), &panel);
    EXPECT_FALSE(form->isHidden());
    // VKFreeForm takes the pointer by reference: it sets the caller's pointer to null and leaves
    // the panel with no child widgets.
    VKFreeForm(form);
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
}
