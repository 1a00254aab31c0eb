#pragma once
// Small helpers every part of the program uses: model predicates on the active model key, delays
// that keep the window alive, bit and number helpers, the status-bar progress, window snapshots,
// text and log files, docking a form into a panel, and the help-browser address.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QPixmap;
class QProgressBar;
class QTextBrowser;

// Model key of the active recipe ("VK47", "TALIXC", ...); empty when no model is active. The
// recipes layer sets it when a model is chosen.
extern QString VKActiveRecipe;

// First and last parameter-group address of the VK47/VK64 recipe send (1 and 2 after start-up).
extern uint16_t GRP_StartAddress;
extern uint16_t GRP_EndAddress;

// ---- model predicates: exact comparisons of VKActiveRecipe ----
bool IsVK47();
bool IsVK64();
bool IsSV1PH();
bool IsSV2PH();
bool IsSV3PH();
bool IsSVxPH();
bool IsVK58E2PH();
bool IsVK58E3PH();
bool IsVK58ExPH();
bool IsKWE();
bool IsTalixM();
bool IsTalixM3PH();
bool IsTalixCL();
bool IsTalixHP();
bool IsTaleX();
bool IsTaleX3PH();
bool IsTaleXx();   // TALEX or TALEX3PH, not TALEX1x3
bool IsTalixC();
bool IsTalixC2PH();
bool IsTalixC3PH();
bool IsTalixCx();
bool IsTalixS();
bool IsTalixPC();
bool IsTalixPN();
bool IsTalixPN2();
bool IsTalixPC3PH();   // key "TALIXPCRST"

// ---- delays: wait at least ms on a monotonic clock while processing events ----
// VKDelayMs(0) processes pending events once and returns. GUI thread only.
void VKDelayMs(uint16_t ms);
void VKDelayMSec(uint16_t ms);

// ---- bits and numbers ----
int VKGetBit(uint32_t w, int b);          // bit b (0..31) as 0/1; 0 for b outside 0..31
bool VKGetBitBool(uint32_t w, int b);
uint32_t VKSetBit(uint32_t w, int b, int v);   // v != 0 sets, v == 0 clears
int WordToInt(uint16_t w);                // the word as a signed 16-bit number
int BoolToInt(bool b);
bool IntToBool(int v);
QString IntToBin(int v);                  // low 8 bits, "00000101"
QString IntToBin1(uint32_t value, int digits);   // "0000 - 0101"
QString IntToChars(int v);                // high byte's character, then low byte's
// The 4 characters of S starting one position after the first occurrence of SS ("=" reads the value
// of a "name=value" line). When SS does not occur, the first 4 characters of S.
QString GetStringFrom(const QString &S, const QString &SS);

// ---- status-bar progress (the main window's progress panel) ----
// The main window registers its progress panel and itself; without one the calls only count.
void VKSetProgressPanel(QProgressBar *bar, QWidget *window);
void CircSet(int min, int max, bool flag = false, const QString &text = QString(), int kind = 0);
// Advances by one; returns true when this step refreshed the window (about ten times per run, every
// step when max is below 10).
bool CircInc();
void CircClose();
bool CircGetVisible();   // always false

// ---- files ----
// Snapshot of a form, the file chosen by the user (initial folder OptImgDir); an existing file
// is replaced only after a Yes to FILE_Ask_OverWrite. The picture's kind follows the name's
// extension (png, bmp, jpg or jpeg); a name without one of these gets the chosen filter's
// (Bitmap or Jpeg). Returns true when saved.
bool VKSaveFormImg(QWidget *form);
// The same without the dialog: the kind the name's extension tells, else format ("BMP", "JPG";
// JPEG when empty).
bool VKSaveFormImgTo(QWidget *form, const QString &fileName, const QString &format = QString());
// A picture from a file (a logo, the home picture, a unit's drawing) into *out. A file that is not
// there is no picture; one that cannot be read or is larger than a picture may be is said so in
// red, naming the file. True when *out holds the picture.
bool VKLoadPicture(const QString &fileName, QPixmap *out);
// Whole text as UTF-16LE, no byte-order mark, no line end added; replaces the file atomically.
bool VKSaveString(const QString &fileName, const QString &text);
// Appends "date time - message" (CRLF), creating the file with the description and 24 dashes.
// A failure is reported once per file and returns false.
bool LogsFile(const QString &fileName, const QString &description, const QString &message);
// Reports a file error in the red message box: the headline when given, file name and reason (in
// the user's language, see VKFileReasonText). Returns false.
bool VKReportFileError(const QString &fileName, const QString &reason, const QString &headline = QString());
// A reason a file operation failed, as the file layer and the system give it in English ("Not a
// directory", "the file is cut: its last line has no line end"), in the user's language: each
// phrase the language tables hold is replaced, the rest (file names, numbers) stays.
QString VKFileReasonText(const QString &reason);

// ---- forms ----
// Docks form into panel: panel becomes its parent, it fills the panel (5 px from the top-left) and is shown.
void VKLoadForm(QWidget *form, QWidget *panel);
// Closes and deletes the form a variable holds, and empties the variable.
template <class T>
void VKFreeForm(T *&form)
{
    if (form) {
        T *f = form;
        form = nullptr;
        f->close();
        delete f;
    }
}
template <class T>
void VKFreeForm(QPointer<T> &form)
{
    if (form) {
        T *f = form.data();
        form = nullptr;
        f->close();
        delete f;
    }
}

// ---- help browser ----
extern QString UrlAttuale;
bool VKCheckAddres(const QString &url, QTextBrowser *browser = nullptr);
// Shows VKApplicationPath + url in the browser (a local file; no scripts run).
void VKFindAddress(const QString &url, QTextBrowser *browser);
