/*
 * Provides the shared helpers the header lists, grouped by purpose. The model predicates compare
 * the global VKActiveRecipe with fixed keys, so their answers change as soon as another layer sets
 * that string. The progress calls share state in this file (the registered bar and window, plus
 * min, max and position): VKSetProgressPanel must come first for anything to be drawn, then
 * CircSet, one CircInc per step, and CircClose. File writers go through SafeSaveFile and, on
 * failure, VKReportFileError, which passes the reason through VKFileReasonText to put known
 * English phrases into the user's language. The help browser keeps its last address in UrlAttuale
 * for VKCheckAddres.
 */
#include "VKUtils.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <QMutex>
#include <QPixmap>
#include <QRegularExpression>
#include <QProgressBar>
#include <QSet>
#include <QStringEncoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

// Read by every Is* predicate below; while it is empty, each of them returns false.
QString VKActiveRecipe;
// The last address given to VKFindAddress, stored even when no browser is passed; VKCheckAddres
// compares new addresses against it.
QString UrlAttuale;
uint16_t GRP_StartAddress = 1;
uint16_t GRP_EndAddress = 2;

// ---- model predicates ----

namespace {
// True when VKActiveRecipe equals one of the keys exactly, as a whole string and with the same
// case; "talixc" or "TALIXC " match nothing.
bool activeIs(std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (VKActiveRecipe == QLatin1String(k))
            return true;
    return false;
}
} // namespace

bool IsVK47() { return activeIs({"VK47"}); }
bool IsVK64() { return activeIs({"VK64"}); }
bool IsSV1PH() { return activeIs({"SOLVARA1PH"}); }
bool IsSV2PH() { return activeIs({"SOLVARA2PH"}); }
bool IsSV3PH() { return activeIs({"SOLVARA3PH"}); }
// Group predicates accept any key of their family, so IsSVxPH() is true whenever IsSV1PH, IsSV2PH
// or IsSV3PH is.
bool IsSVxPH() { return activeIs({"SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH"}); }
bool IsVK58E2PH() { return activeIs({"VK58E2PH"}); }
bool IsVK58E3PH() { return activeIs({"VK58E3PH"}); }
bool IsVK58ExPH() { return activeIs({"VK58E2PH", "VK58E3PH"}); }
bool IsKWE() { return activeIs({"KWE"}); }
bool IsTalixM() { return activeIs({"TALIXM"}); }
bool IsTalixM3PH() { return activeIs({"TALIXM3PH"}); }
bool IsTalixCL() { return activeIs({"TALIXCL"}); }
bool IsTalixHP() { return activeIs({"TALIXHP"}); }
bool IsTaleX() { return activeIs({"TALEX"}); }
bool IsTaleX3PH() { return activeIs({"TALEX3PH"}); }
bool IsTaleXx() { return activeIs({"TALEX", "TALEX3PH"}); }
bool IsTalixC() { return activeIs({"TALIXC"}); }
bool IsTalixC2PH() { return activeIs({"TALIXC2PH"}); }
bool IsTalixC3PH() { return activeIs({"TALIXC3PH"}); }
bool IsTalixCx() { return activeIs({"TALIXC", "TALIXC2PH", "TALIXC3PH"}); }
bool IsTalixS() { return activeIs({"TALIXS"}); }
bool IsTalixPC() { return activeIs({"TALIXPC"}); }
bool IsTalixPN() { return activeIs({"TALIXPN"}); }
bool IsTalixPN2() { return activeIs({"TALIXPN2"}); }
bool IsTalixPC3PH() { return activeIs({"TALIXPCRST"}); }

// ---- delays ----

namespace {
// One wait for both delays: the elapsed time comes from a monotonic clock, so neither a change of
// the wall clock nor midnight shortens it.
void delayMonotonic(uint16_t ms)
{
    // Started before the first event pass, so the time spent handling those events counts toward
    // the wait.
    QElapsedTimer t;
    t.start();
    // Without an application object there is no event loop to run, so the thread just sleeps for
    // the whole time.
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // Pending events are handled once before any wait. For ms == 0 that is all that happens, since
    // left starts at 0 or below and the loop body never runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The time left is measured again after each wake, so if the timer fires before the full time
    // has passed, another pass waits for the rest. For example, ms = 100 and a wake at 97 ms gives
    // a second wait of 3 ms.
    for (qint64 left = ms - t.elapsed(); left > 0; left = ms - t.elapsed()) {
        // A fresh local loop and timer for each pass. Events, including input to the windows, keep
        // being processed while it waits.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // PreciseTimer keeps millisecond accuracy, where Qt's default coarse timer may be off by a
        // few percent of the interval.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // left is at most 65535 because ms is a uint16_t, so the int conversion cannot overflow.
        timer.start(int(left));
        loop.exec();
    }
}
} // namespace

// The two names are interchangeable; both run the same monotonic wait.
void VKDelayMs(uint16_t ms) { delayMonotonic(ms); }
void VKDelayMSec(uint16_t ms) { delayMonotonic(ms); }

// ---- bits and numbers ----

int VKGetBit(uint32_t w, int b) { return (b < 0 || b > 31) ? 0 : int((w >> b) & 1u); }
bool VKGetBitBool(uint32_t w, int b) { return VKGetBit(w, b) != 0; }

// A b outside 0..31 leaves w unchanged, because shifting a 32-bit value by 32 or more is undefined
// in C++. For example, VKSetBit(0b0101, 1, 1) gives 0b0111 and VKSetBit(0b0101, 0, 0) gives
// 0b0100.
uint32_t VKSetBit(uint32_t w, int b, int v)
{
    if (b < 0 || b > 31)
        return w;
    return v ? (w | (1u << b)) : (w & ~(1u << b));
}

// Reads the 16 bits as two's complement: 0xFFFF gives -1, 0x8000 gives -32768, and 0x7FFF stays
// 32767.
int WordToInt(uint16_t w) { return int(int16_t(w)); }
int BoolToInt(bool b) { return b ? 1 : 0; }
bool IntToBool(int v) { return v != 0; }

// Only bits 7 down to 0 are printed, most significant first, and higher bits are ignored, so 261
// (0x105) gives "00000101".
QString IntToBin(int v)
{
    QString s;
    for (int i = 7; i >= 0; --i)
        s += ((v >> i) & 1) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// digits is clamped to 0..32, so 0 or a negative value gives an empty string. Groups are counted
// from the left, and a separator follows every fourth digit except the last: value 5 with 8 digits
// gives "0000 - 0101", and with 6 digits gives "0001 - 01".
QString IntToBin1(uint32_t value, int digits)
{
    digits = qBound(0, digits, 32);
    QString s;
    for (int i = digits - 1, n = 0; i >= 0; --i) {
        s += ((value >> i) & 1u) ? QLatin1Char('1') : QLatin1Char('0');
        if (++n % 4 == 0 && i > 0)
            s += QLatin1String(" - ");
    }
    return s;
}

// Builds two characters from the low 16 bits: 0x4142 gives "AB". Each byte becomes the code point
// of the same value, so bytes from 0x80 up come out as Latin-1 characters, and a zero byte as a
// NUL character.
QString IntToChars(int v)
{
    QString s;
    s += QChar(char16_t((v >> 8) & 0xFF));
    s += QChar(char16_t(v & 0xFF));
    return s;
}

// The slice starts one position after where SS begins, so exactly one character is skipped
// whatever the length of SS. "A=1234x" with "=" gives "1234", while "A:=12" with ":=" gives "=12".
// Fewer than 4 remaining characters give a shorter result.
QString GetStringFrom(const QString &S, const QString &SS)
{
    const qsizetype p = S.indexOf(SS);
    return p < 0 ? S.left(4) : S.mid(p + 1, 4);
}

// ---- status-bar progress ----

namespace {
// A QPointer becomes null when its widget is destroyed, so the progress calls stop drawing instead
// of touching a deleted bar or window.
QPointer<QProgressBar> g_bar;
QPointer<QWidget> g_window;
// Shared by CircSet, CircInc and CircClose, which keep counting even when no bar is registered.
int g_min = 0, g_max = 0, g_pos = 0;
} // namespace

void VKSetProgressPanel(QProgressBar *bar, QWidget *window)
{
    g_bar = bar;
    g_window = window;
}

// The last three arguments are accepted and ignored. The bar's range is at least min..min, so a
// max below min gives an empty range rather than an inverted one.
void CircSet(int min, int max, bool, const QString &, int)
{
    g_min = min;
    g_max = max;
    g_pos = 0;
    if (g_bar) {
        g_bar->setRange(min, qMax(min, max));
        g_bar->setValue(0);
        // repaint() draws at once, so the reset bar shows even while a long loop keeps the event
        // loop from running.
        if (g_bar->parentWidget())
            g_bar->parentWidget()->repaint();
    }
}

bool CircInc()
{
    ++g_pos;
    // The refresh interval is a tenth of max, and at least 1, so the modulo below never divides by
    // zero. For example, max 250 gives a step of 25, so positions 25, 50, … 250 refresh, while max
    // 7 refreshes on every step.
    const int step = g_max < 10 ? 1 : g_max / 10;
    const bool refresh = g_pos % step == 0;
    // The value is set on every step, but the window is updated and the bar's parent repainted
    // only on refresh steps, which keeps a long run from spending its time painting.
    if (g_bar)
        g_bar->setValue(g_pos);
    if (refresh) {
        if (g_window)
            g_window->update();
        if (g_bar && g_bar->parentWidget())
            g_bar->parentWidget()->repaint();
    }
    return refresh;
}

// Puts the bar back to its minimum, or to 0 when the minimum is negative. The stored range stays
// as CircSet left it.
void CircClose()
{
    g_pos = 0;
    if (g_bar) {
        g_bar->setValue(qMax(0, g_bar->minimum()));
        if (g_bar->parentWidget())
            g_bar->parentWidget()->repaint();
    }
}

bool CircGetVisible() { return false; }

// ---- files ----

QString VKFileReasonText(const QString &reason)
{
    const auto tr = [](const char *key, const QString &english) {
        return LNG_Text(QStringLiteral("MSG"), QString::fromLatin1(key), english);
    };
    // Works on a copy: first the phrases that carry parts, then the fixed phrases, each replaced
    // wherever it appears. A reason made of several phrases is therefore translated piece by
    // piece, and text no entry matches stays as it was.
    QString out = reason;
    // Phrases with parts of their own (a key, counts, a file name): each part is kept and put in
    // its place in the translated phrase.
    static const struct {
        // The language-table key, looked up in the MSG section.
        const char *key;
        const char *pattern;   // the English phrase as a pattern, one capture per part
        const char *english;   // the same phrase with %1, %2 for the parts
    } withParts[] = {
        {"FILE_Err_Incomplete", "the file is cut or incomplete: it has no (.+), which every save writes",
         "the file is cut or incomplete: it has no %1, which every save writes"},
        {"FILE_Err_CutRecords", "the file is cut: (\\d+) whole records and (\\d+) bytes of one more",
         "the file is cut: %1 whole records and %2 bytes of one more"},
        {"FILE_Err_ShortRecord", "(\\d+) bytes, shorter than one record of (\\d+) bytes",
         "%1 bytes, shorter than one record of %2 bytes"},
        {"FILE_Err_TooManyRows", "(\\d+) rows, a table holds at most (\\d+)", "%1 rows, a table holds at most %2"},
        {"FILE_Err_TooLargeSized", "(\\d+) bytes, larger than the (\\d+) bytes a file of this kind may have; it was not read",
         "%1 bytes, larger than the %2 bytes a file of this kind may have; it was not read"},
        {"FILE_Err_TooLarge", "larger than the (\\d+) bytes a file of this kind may have; it was not read",
         "larger than the %1 bytes a file of this kind may have; it was not read"},
        {"FILE_Err_BigTable", "(\\d+) bytes, more than the (\\d+) records of (\\d+) bytes a table can hold",
         "%1 bytes, more than the %2 records of %3 bytes a table can hold"},
        {"FILE_Err_FewRecords", "(\\d+) records for (\\d+) parameters", "%1 records for %2 parameters"},
        {"FILE_Err_Record", "record (\\d+):", "record %1:"},
        {"FILE_Err_NotFound", "FIle (.+) Not Found", "FIle %1 Not Found"},
        {"FILE_Err_CannotRead", "File (.+) cannot be read", "File %1 cannot be read"},
        {"FILE_Err_CannotWrite", "File (.+) cannot be written", "File %1 cannot be written"},
        // What a spreadsheet that cannot be taken is refused for.
        {"FILE_Err_XlsPartMissing", "part (\\S+) missing", "part %1 missing"},
        {"FILE_Err_XlsPartTooLarge", "part (\\S+) larger than (\\d+) bytes", "part %1 larger than %2 bytes"},
        {"FILE_Err_XlsPartUnreadable", "part (\\S+) unreadable", "part %1 unreadable"},
        {"FILE_Err_XlsPartDamaged", "part (\\S+) damaged", "part %1 damaged"},
        {"FILE_Err_XlsXml", "part (\\S+) is not well-formed XML \\(line (\\d+): (.*)\\)",
         "part %1 is not well-formed XML (line %2: %3)"},
        {"FILE_Err_XlsSheetMissing", "sheet \"([^\"]*)\" not found", "sheet \"%1\" not found"},
        {"FILE_Err_XlsBadRow", "sheet \"([^\"]*)\": bad row number \"([^\"]*)\"", "sheet \"%1\": bad row number \"%2\""},
        {"FILE_Err_XlsRows", "sheet \"([^\"]*)\" has more than (\\d+) rows", "sheet \"%1\" has more than %2 rows"},
        {"FILE_Err_XlsColumns", "sheet \"([^\"]*)\" has more than (\\d+) columns", "sheet \"%1\" has more than %2 columns"},
        {"FILE_Err_XlsBadCell", "sheet \"([^\"]*)\": bad cell reference \"([^\"]*)\"",
         "sheet \"%1\": bad cell reference \"%2\""},
        {"FILE_Err_XlsCellOutside", "sheet \"([^\"]*)\": cell (\\S+) outside its row", "sheet \"%1\": cell %2 outside its row"},
        {"FILE_Err_XlsNoShared", "sheet \"([^\"]*)\", cell (\\S+): no shared text (\\S+)",
         "sheet \"%1\", cell %2: no shared text %3"},
        {"FILE_Err_XlsNotNumber", "sheet \"([^\"]*)\", cell (\\S+): \"([^\"]*)\" is not a number",
         "sheet \"%1\", cell %2: \"%3\" is not a number"},
        {"FILE_Err_CsvType", "unknown type \"([^\"]*)\" \\(txt, txt_NNN or item\\)",
         "unknown type \"%1\" (txt, txt_NNN or item)"},
        {"FILE_Err_CsvTooLong", "(\\w+) is (\\d+) characters long, the field holds (\\d+)",
         "%1 is %2 characters long, the field holds %3"},
        {"FILE_Err_CsvNumber", "value \"([^\"]*)\" is not a number from 0 to 65535",
         "value \"%1\" is not a number from 0 to 65535"},
        {"FILE_Err_CsvHeader", "the header must be (.+)", "the header must be %1"},
        {"FILE_Err_CsvRows", "more than (\\d+) rows", "more than %1 rows"},
        {"FILE_Err_WouldBeTooLarge",
         "not written, it would be (\\d+) bytes, larger than the (\\d+) bytes a file of this kind may have",
         "not written, it would be %1 bytes, larger than the %2 bytes a file of this kind may have"},
        {"FILE_Err_NeverRead", "not written, it is larger than (\\d+) bytes and was never read",
         "not written, it is larger than %1 bytes and was never read"},
        {"FILE_Err_Latin1", "the file is Latin-1 text, which cannot hold the character (.+)",
         "the file is Latin-1 text, which cannot hold the character %1"},
    };
    // Entries are tried in table order, each over the text the earlier ones left, so
    // FILE_Err_TooLargeSized is matched before FILE_Err_TooLarge, whose pattern also fits the tail
    // of the longer phrase.
    for (const auto &p : withParts) {
        // The patterns carry no anchors, so each matches anywhere in the reason and as many times
        // as it appears. Each regular expression is compiled on every call.
        const QRegularExpression re(QString::fromLatin1(p.pattern));
        QList<QRegularExpressionMatch> found;
        // All matches are collected first, against the text as it stands, before any replacement
        // changes it.
        for (auto it = re.globalMatch(out); it.hasNext();)
            found << it.next();
        // From the last: a replacement changes the places of what follows it.
        for (auto m = found.crbegin(); m != found.crend(); ++m) {
            // One call for all parts: a part that holds "%2" itself is not taken for a place.
            const QString english = tr(p.key, QString::fromLatin1(p.english));
            // lastCapturedIndex is the number of the last group that took part, and every entry
            // has one to three groups. For example, "12 bytes, shorter than one record of 64
            // bytes" gives the parts 12 and 64, which go into the translated FILE_Err_ShortRecord
            // phrase at %1 and %2.
            const int parts = m->lastCapturedIndex();
            const QString text = parts >= 3   ? english.arg(m->captured(1), m->captured(2), m->captured(3))
                                 : parts == 2 ? english.arg(m->captured(1), m->captured(2))
                                              : english.arg(m->captured(1));
            // The start and length are those of the whole match, so the entire English phrase is
            // replaced, not only its parts.
            out.replace(m->capturedStart(), m->capturedLength(), text);
        }
    }
    // strerror gives the system's own wording for an error number, converted from the local 8-bit
    // encoding, so these entries match the reasons the system itself reports.
    const auto system = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
    const struct {
        const char *key;
        // A QString rather than a pointer, because the system texts are made at run time on each
        // call.
        QString english;
    } phrases[] = {
        {"FILE_Err_ReadOnly", QStringLiteral("the file is read-only")},
        {"FILE_Err_Cut", QStringLiteral("the file is cut: its last line has no line end")},
        {"FILE_Err_Missing", QStringLiteral("the file does not exist")},
        {"FILE_Err_Empty", QStringLiteral("the file is empty")},
        {"FILE_Err_NoRecord", QStringLiteral("the file holds no record")},
        {"FILE_Err_NotReadable", QStringLiteral("not a readable file")},
        {"FILE_Err_NoName", QStringLiteral("no file name")},
        {"FILE_Err_NotAFile", QStringLiteral("not a file")},
        {"FILE_Err_UMMaxNaN", QStringLiteral("UMMax is not a number")},
        {"FILE_Err_UMMinNaN", QStringLiteral("UMMin is not a number")},
        {"FILE_Err_CsvOpenQuote", QStringLiteral("quoted field is never closed")},
        {"FILE_Err_CsvAfterQuote", QStringLiteral("text after a closing quote")},
        {"FILE_Err_CsvQuote", QStringLiteral("quote inside an unquoted field")},
        {"FILE_Err_CsvReturn", QStringLiteral("carriage return inside an unquoted field")},
        {"FILE_Err_CsvNoSection", QStringLiteral("empty section")},
        {"FILE_Err_CsvNoKey", QStringLiteral("empty key")},
        {"FILE_Err_CsvNotUtf8", QStringLiteral("not UTF-8 text")},
        {"FILE_Err_CsvNoHeader", QStringLiteral("no header line")},
        {"FILE_Err_ShortWrite", QStringLiteral("not every byte could be written")},
        {"FILE_Err_NoFolder", QStringLiteral("cannot create the folder")},
        {"FILE_Err_SaveCancelled", QStringLiteral("the save was cancelled")},
        {"FILE_Err_ReplacedWhileWritten", QStringLiteral("the file was replaced while it was written")},
        {"FILE_Err_XlsNoZip", QStringLiteral("not a spreadsheet (no readable zip archive)")},
        {"FILE_Err_XlsNoArchive", QStringLiteral("cannot build the archive")},
        {"FILE_Err_NotDir", system(ENOTDIR)},
        {"FILE_Err_NameTooLong", system(ENAMETOOLONG)},
        {"FILE_Err_NoEntry", system(ENOENT)},
        {"FILE_Err_Denied", system(EACCES)},
        {"FILE_Err_DiskFull", system(ENOSPC)},
        {"FILE_Err_ReadOnlyFs", system(EROFS)},
        {"FILE_Err_IsDir", system(EISDIR)},
        // Every other reason the system gives for a file it cannot open, read, write, rename or
        // lock.
        {"FILE_Err_NotPermitted", system(EPERM)},
        {"FILE_Err_InputOutput", system(EIO)},
        {"FILE_Err_NoDeviceAddress", system(ENXIO)},
        {"FILE_Err_BadDescriptor", system(EBADF)},
        {"FILE_Err_TryAgain", system(EAGAIN)},
        {"FILE_Err_NoMemory", system(ENOMEM)},
        {"FILE_Err_Busy", system(EBUSY)},
        {"FILE_Err_Exists", system(EEXIST)},
        {"FILE_Err_CrossDevice", system(EXDEV)},
        {"FILE_Err_NoDevice", system(ENODEV)},
        {"FILE_Err_InvalidArgument", system(EINVAL)},
        {"FILE_Err_SystemFiles", system(ENFILE)},
        {"FILE_Err_OpenFiles", system(EMFILE)},
        {"FILE_Err_TextBusy", system(ETXTBSY)},
        {"FILE_Err_FileTooLarge", system(EFBIG)},
        {"FILE_Err_IllegalSeek", system(ESPIPE)},
        {"FILE_Err_TooManyLinks", system(EMLINK)},
        {"FILE_Err_LinkLevels", system(ELOOP)},
        {"FILE_Err_DirNotEmpty", system(ENOTEMPTY)},
        {"FILE_Err_Quota", system(EDQUOT)},
        {"FILE_Err_Overflow", system(EOVERFLOW)},
        {"FILE_Err_Interrupted", system(EINTR)},
        {"FILE_Err_Stale", system(ESTALE)},
        {"FILE_Err_NoLocks", system(ENOLCK)},
        {"FILE_Err_NotSupported", system(EOPNOTSUPP)},
        {"FILE_Err_NoFunction", system(ENOSYS)},
        {"FILE_Err_NotTty", system(ENOTTY)},
        {"FILE_Err_Canceled", system(ECANCELED)},
        {"FILE_Err_Unknown", QStringLiteral("Unknown error")},
    };
    // An entry whose text is empty is skipped, since an empty text would match at every position.
    // Each phrase found is replaced at every occurrence, case-sensitively, and as with the
    // patterns, the table order decides which of two overlapping phrases is taken.
    for (const auto &p : phrases)
        if (!p.english.isEmpty() && out.contains(p.english))
            out.replace(p.english, tr(p.key, p.english));
    return out;
}

// Logs the untranslated reason as a warning, then shows the translated one. The file name and
// reason are HTML-escaped, while the headline goes in as given and may carry markup. Always
// returns false, so a caller can write return VKReportFileError(...).
bool VKReportFileError(const QString &fileName, const QString &reason, const QString &headline)
{
    qWarning().noquote() << "file error:" << fileName << reason;
    QString text = QStringLiteral("<B>%1</B><BR>%2").arg(fileName.toHtmlEscaped(), VKFileReasonText(reason).toHtmlEscaped());
    if (!headline.isEmpty())
        text.prepend(headline + QStringLiteral("<BR>"));
    VKShowMsg(text, VKclAlarm, VKbtOk);
    return false;
}

// The picture kind ("PNG", "BMP", "JPG") a file name's extension tells; empty for any other.
static QString VKPictureFormatOf(const QString &fileName)
{
    // Only the last extension counts, compared in lower case: "a.tar.PNG" gives PNG, and
    // "photo.jpeg" gives JPG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"png")
        return QStringLiteral("PNG");
    if (suffix == u"bmp")
        return QStringLiteral("BMP");
    if (suffix == u"jpg" || suffix == u"jpeg")
        return QStringLiteral("JPG");
    return QString();
}

bool VKSaveFormImgTo(QWidget *form, const QString &fileName, const QString &formatIn)
{
    if (!form)
        return false;
    // The name says what the file holds: "picture1.png" is a PNG whatever entry of the dialog was
    // chosen. Only a name that tells no kind takes the one asked for.
    QString format = VKPictureFormatOf(fileName);
    // For example, "shot.bmp" with JPG asked is written as BMP; "shot" with "bmp" asked becomes
    // BMP after toUpper; a name that tells no kind, with no format given, gives JPG.
    if (format.isEmpty())
        format = formatIn.isEmpty() ? QStringLiteral("JPG") : formatIn.toUpper();
    // grab() renders the widget as it is drawn right now. The image is taken before the file is
    // opened, so nothing is written if rendering is all that is needed.
    const QImage img = form->grab().toImage();
    SafeSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return VKReportFileError(fileName, f.errorString());
    // QImageWriter picks its encoder from the format name; a name it does not know makes write()
    // fail.
    QImageWriter w(&f, format.toLatin1());
    // On a failed encode the save is cancelled before the report, so nothing is committed, and the
    // writer's own error text is shown.
    if (!w.write(img)) {
        f.cancelWriting();
        return VKReportFileError(fileName, w.errorString());
    }
    if (!f.commit())
        return VKReportFileError(fileName, f.errorString());
    return true;
}

bool VKSaveFormImg(QWidget *form)
{
    if (!form)
        return false;
    // Offers Bitmap and Jpeg, with Jpeg selected first, in a dialog starting at OptImgDir.
    const QString bmp = QStringLiteral("Bitmap (*.bmp)");
    const QString jpg = QStringLiteral("Jpeg (*.jpg)");
    VKFileRequest req;
    req.mode = VKFileRequest::Save;
    req.parent = form;
    req.dir = OptImgDir;
    req.filter = bmp + QStringLiteral(";;") + jpg;
    req.selectedFilter = jpg;
    // A name typed without the extension of a picture gets the chosen entry's ("jpg" unless
    // Bitmap was chosen), before the replace question is asked about it.
    req.kindSuffixes = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    const VKFileAnswer a = VKAskFile(req);
    // An empty name returns false with nothing written and no message.
    if (a.fileName.isEmpty())
        return false;
    // The filter only sets the fallback kind. VKSaveFormImgTo still takes the kind from the name's
    // extension first, so choosing Bitmap and typing "x.png" writes a PNG.
    const bool asBmp = a.selectedFilter.contains(QLatin1String("*.bmp"));
    return VKSaveFormImgTo(form, a.fileName, asBmp ? QStringLiteral("BMP") : QStringLiteral("JPG"));
}

bool VKLoadPicture(const QString &fileName, QPixmap *out)
{
    // Larger than any picture a window of the program shows.
    constexpr qint64 Largest = 32 << 20;
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(fileName, Largest, &bytes);
    if (!read.ok()) {
        // A missing file quietly counts as no picture; any other failure, such as an unreadable or
        // oversized file, is reported with its reason.
        if (read.fault != WholeFileReader::Fault::Missing)
            VKReportFileError(fileName, read.reason);
        return false;
    }
    QPixmap pm;
    // Bytes that decode to no picture return false without a message. *out is assigned only on
    // success, so it keeps its old content otherwise.
    if (!pm.loadFromData(bytes))
        return false;
    *out = pm;
    return true;
}

bool VKSaveString(const QString &fileName, const QString &text)
{
    // QStringEncoder with Utf16LE adds no byte-order mark, so "Hi" becomes the four bytes 48 00 69
    // 00.
    QStringEncoder enc(QStringEncoder::Utf16LE);
    const QByteArray bytes = enc(text);
    SafeSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return VKReportFileError(fileName, f.errorString());
    // A short write counts as an error. The error text is read before cancelWriting, which could
    // change it, and the file is then left uncommitted.
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return VKReportFileError(fileName, why);
    }
    if (!f.commit())
        return VKReportFileError(fileName, f.errorString());
    return true;
}

// Builds the whole entry first, with a header only when the file does not exist yet, then appends
// it as UTF-8 in one call. A new file gets the description, 24 dashes, then the system's short
// date, a time such as 14:03:07, " - " and the message, each line ended by CR LF.
bool LogsFile(const QString &fileName, const QString &description, const QString &message)
{
    // Static, so shared by every call and thread: the set records each file whose failure has been
    // shown, and the mutex guards it.
    static QMutex reportedLock;
    static QSet<QString> reported;
    // Only existence decides the header, so an existing but empty file gets none.
    const bool isNew = !QFileInfo::exists(fileName);
    QString out;
    if (isNew)
        out = description + QStringLiteral("\r\n") + QString(24, QLatin1Char('-')) + QStringLiteral("\r\n");
    out += QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
           + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + message
           + QStringLiteral("\r\n");
    QString why;
    if (SafeSaveFile::append(fileName, out.toUtf8(), &why))
        return true;
    // The writer names the file itself; the message names it once.
    if (why.startsWith(fileName + QStringLiteral(": ")))
        why = why.mid(fileName.size() + 2);
    {
        // A log written on every failed transaction must not raise a box each time.
        QMutexLocker l(&reportedLock);
        // Only the first failure for a file name raises the message. Later failures return false
        // silently for the rest of the run, even after the file has worked in between.
        if (reported.contains(fileName))
            return false;
        reported.insert(fileName);
    }
    return VKReportFileError(fileName, why);
}

// ---- forms ----

void VKLoadForm(QWidget *form, QWidget *panel)
{
    if (!form || !panel)
        return;
    // setParent with Qt::Widget makes the form a child widget even if it was a top-level window.
    // Changing the parent hides a widget, which is why show() is called below.
    if (form->parentWidget() != panel)
        form->setParent(panel, Qt::Widget);
    auto *lay = panel->layout();
    // A panel without a layout gets a vertical one with 5 px on the left and top and none on the
    // right and bottom. A layout the panel already has keeps its own margins.
    if (!lay) {
        lay = new QVBoxLayout(panel);
        lay->setContentsMargins(5, 5, 0, 0);
    }
    // The check keeps a repeated call from adding the form a second time.
    if (lay->indexOf(form) < 0)
        lay->addWidget(form);
    form->show();
    panel->update();
}

// ---- help browser ----

bool VKCheckAddres(const QString &url, QTextBrowser *) { return url != UrlAttuale; }

void VKFindAddress(const QString &url, QTextBrowser *browser)
{
    // The address is stored before the browser check, so VKCheckAddres sees it even when no
    // browser was given.
    UrlAttuale = url;
    if (!browser)
        return;
    // A help page is a few kilobytes: a larger file is none, and is not read. Shown here, as a
    // page that cannot be read is: the page follows the mouse, a box would stop it.
    constexpr qint64 Largest = 4 << 20;
    // url is appended to VKApplicationPath as it is, with no separator added.
    const QString path = VKApplicationPath + url;
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(path, Largest, &bytes);
    // Its pictures and links are found beside it.
    browser->document()->setBaseUrl(QUrl::fromLocalFile(path));
    // On failure the path and the translated reason are shown inside the browser itself. Otherwise
    // the bytes are taken as UTF-8, and Qt::mightBeRichText guesses from the text's start whether
    // to show it as HTML or as plain text.
    if (!read.ok())
        browser->setHtml(QStringLiteral("<B>%1</B><BR>%2").arg(path.toHtmlEscaped(), VKFileReasonText(read.reason).toHtmlEscaped()));
    else if (const QString text = QString::fromUtf8(bytes); Qt::mightBeRichText(text))
        browser->setHtml(text);
    else
        browser->setPlainText(text);
}
