/*
 * Turns a recipe into report rows and then lays those rows out on a canvas. VKReportBuild empties
 * the TVKPrintTab and picks a builder by VKRecipeClassOf: the VK47 and the VK64 get fixed
 * guided-page layouts, and every other class goes through buildTable, which lists parameters by
 * visual group. All builders fill the same TVKPrintTabValue fields (fTitle, fPar, fName, fDesc,
 * fVal, Changed), and VKReportPrint reads them from row 1 on. Two function-local statics hold the
 * menu-level source and the order-code builder that other layers install; while they are unset,
 * the code falls back to level 0 and VKComponiCodice.
 */
#include "VKReport.h"
#include "ReportCanvas.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKRecipeClass.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKOrderCode.h"

#include <QFontDatabase>

namespace {

// A function-local static, so the setter and every reader share one slot whatever the static
// initialisation order; it stays empty until VKReportSetMenuLevelSource, and
// VKReportCurrentOptions tests it before calling it.
std::function<int16_t()> &menuLevelSource()
{
    static std::function<int16_t()> f;
    return f;
}
std::function<QString(TVKRecipesSV3PH &, const QString &)> &orderCodeBuilder()
{
    static std::function<QString(TVKRecipesSV3PH &, const QString &)> f;
    return f;
}

// Indexed by the VK47 size index; VKReportHBCTRating bounds that index against these 22 entries.
const char *const kHBCT[22] = {"15",  "25",  "35",  "45",  "55",  "60",  "75",  "90",  "100", "110", "125",
                               "150", "200", "225", "275", "300", "350", "400", "450", "500", "600", "700"};

// Builds rows with the texts of one language section.
class Rows
{
public:
    // Keeps a reference to tab, so a Rows must not outlive it; section names the language section
    // that every text() lookup reads.
    Rows(TVKPrintTab &tab, const QString &section) : m_tab(tab), m_section(section) {}

    QString text(const QString &key) const { return LNG_GetString(m_section, key); }

    void title(const QString &key) { m_tab.AddEmptyRow()->fTitle = text(key); }

    // p may be null: the row still gets desc and val, but no number or name, and Changed stays
    // false. Changed is set only when the caller asks for it and the parameter reports a change.
    TVKPrintTabValue *param(const TVKValue *p, const QString &desc, const QString &val, bool withName, bool changed)
    {
        TVKPrintTabValue *r = m_tab.AddEmptyRow();
        if (p) {
            r->fPar = p->NumPar.trimmed();
            if (withName)
                r->fName = p->Name.trimmed();
        }
        r->fDesc = desc;
        r->fVal = val;
        r->Changed = changed && p && p->IsChanged();
        return r;
    }

    // fPar takes the caller's marker (" " or " - "), so it is never empty, and opensBlock in
    // VKReportPrint then treats the row as a value line rather than a title block.
    void note(const QString &par, const QString &desc, const QString &val)
    {
        TVKPrintTabValue *r = m_tab.AddEmptyRow();
        r->fPar = par;
        r->fDesc = desc;
        r->fVal = val;
    }

    // ": " + the item text of the recipe value when it is one of first..last, else `other`.
    QString choice(const TVKValue *p, const QString &prefix, int first, int last, const QString &other) const
    {
        // A missing parameter gives -1, which lies outside every range used here (all start at 1),
        // so `other` is returned. For example, RecBinVal 2 with prefix "Pag1Item" reads key
        // "Pag1Item2".
        const int v = p ? p->RecBinVal : -1;
        if (v >= first && v <= last)
            return QStringLiteral(": ") + text(prefix + QString::number(v));
        return other;
    }

private:
    TVKPrintTab &m_tab;
    QString m_section;
};

// The unit after a value; the tables write "-" for a value without one.
QString unitText(const QString &um)
{
    // Trimmed first, so " V " gives "V" and " - " gives an empty unit.
    const QString u = um.trimmed();
    return u == QLatin1String("-") ? QString() : u;
}

QString numeric(const TVKValue *p)
{
    // Empty for a missing parameter, else ": " followed by the read text and unit, the same shape
    // as choice().
    return p ? QStringLiteral(": ") + p->UMReadRecText() + unitText(p->UM) : QString();
}

// -1 for a missing parameter, so none of the comparisons or switch cases below match it.
int rec(const TVKValue *p) { return p ? p->RecBinVal : -1; }

void buildVK47(TVKRecipesVK47 &r, TVKPrintTab &tab)
{
    Rows rows(tab, r.TabSimpleName);
    // Row 0 is left empty: VKReportPrint starts at row 1, and the Pag1 title there opens the first
    // block.
    tab.AddEmptyRow();
    const QString unknown = QStringLiteral("??");
    rows.title(QStringLiteral("Pag1Title"));
    rows.param(r.LoadType.get(), rows.text("Pag1Title"), rows.choice(r.LoadType.get(), "Pag1Item", 1, 5, unknown), true, true);
    rows.title(QStringLiteral("Pag2Title"));
    rows.param(r.Phases.get(), rows.text("Pag2Title"), rows.choice(r.Phases.get(), "Pag2Item", 1, 3, unknown), true, true);
    rows.title(QStringLiteral("Pag3Title"));
    rows.param(r.ControllType.get(), rows.text("Pag3Title"), rows.choice(r.ControllType.get(), "Pag3Item", 1, 3, unknown),
               true, true);
    rows.title(QStringLiteral("Pag4Title"));
    rows.param(r.FiringType.get(), rows.text("Pag4Title"), rows.choice(r.FiringType.get(), "Pag4Item", 1, 4, unknown),
               true, true);
    // The burst count is printed without a unit, unlike the numeric() rows.
    if (rec(r.FiringType.get()) == 3)
        rows.param(r.NumBurst.get(), rows.text("Pag4Item3Note1"),
                   r.NumBurst ? QStringLiteral(": ") + r.NumBurst->UMReadRecText() : QString(), false, true);
    rows.title(QStringLiteral("Pag5Title"));
    rows.param(r.FiringOpt.get(), rows.text("Pag5Title"), rows.choice(r.FiringOpt.get(), "Pag5Item", 1, 3, unknown),
               false, true);
    if (rec(r.FiringOpt.get()) == 2)
        rows.param(r.SoftStart.get(), rows.text("Pag5Item2"), numeric(r.SoftStart.get()), false, true);
    // The delay trigger is option 3 and carries that option's caption.
    if (rec(r.FiringOpt.get()) == 3)
        rows.param(r.DelayTrig.get(), rows.text("Pag5Item3"), numeric(r.DelayTrig.get()), false, true);
    rows.title(QStringLiteral("Pag6Title"));
    const int ct = rec(r.ControllType.get());
    if (ct == 1 || ct == 2)
        rows.param(r.PowerScal.get(), rows.text("Pag6Item1"), numeric(r.PowerScal.get()), false, true);
    if (ct == 3) {
        rows.param(r.SsrOn.get(), rows.text("Pag6Item2"), numeric(r.SsrOn.get()), false, true);
        rows.param(r.CycleTime.get(), rows.text("Pag6Item3"), numeric(r.CycleTime.get()), false, true);
    }
    rows.title(QStringLiteral("Pag7Title"));
    rows.param(r.HBSens.get(), rows.text("Pag7Item2"), numeric(r.HBSens.get()), false, true);
    rows.param(r.HBDelay.get(), rows.text("Pag7Item3"), numeric(r.HBDelay.get()), false, true);
    // Both rows need the parameter present and Enabled; the note adds the current-transformer
    // rating of r.HBCT followed by the set value's unit.
    if (r.HBSet && r.HBSet->Enabled) {
        rows.param(r.HBSet.get(), rows.text("Pag7Item1"), numeric(r.HBSet.get()), false, true);
        rows.note(QStringLiteral(" "), rows.text("Pag7Item1Note1"),
                  QStringLiteral(": ") + VKReportHBCTRating(r.HBCT) + r.HBSet->UM.trimmed());
    }
}

void buildVK64(TVKRecipesVK64 &r, TVKPrintTab &tab)
{
    Rows rows(tab, r.TabSimpleName);
    tab.AddEmptyRow();
    const QString unknown = QStringLiteral("??");
    rows.title(QStringLiteral("Pag1Title"));
    rows.param(r.LoadType.get(), rows.text("Pag1Title"), rows.choice(r.LoadType.get(), "Pag1Item", 1, 2, unknown), false, true);
    rows.title(QStringLiteral("Pag2Title"));
    rows.param(r.Phases.get(), rows.text("Pag2Title"), rows.choice(r.Phases.get(), "Pag2Item", 1, 2, unknown), false, false);
    rows.title(QStringLiteral("Pag3Title"));
    rows.param(r.ControllType.get(), rows.text("Pag3Title"), rows.choice(r.ControllType.get(), "Pag3Item", 1, 2, QString()),
               false, false);
    rows.title(QStringLiteral("Pag4Title"));
    rows.note(QStringLiteral(" - "), rows.text("Pag4Title"), QStringLiteral(": ") + rows.text("Pag4Item1"));
    rows.param(r.SoftStart.get(), rows.text("Pag4Item2"), numeric(r.SoftStart.get()), false, false);
    // The set-point section appears only when r.SetSend tests true. Its size labels come from
    // SetVoltageIdx and SetCurrentIdx, which vk64SizesFromScale derives after a file is opened.
    if (r.SetSend) {
        // The value is rounded half-to-even to a whole number (2.5 gives 2, 3.5 gives 4), and the
        // unit is appended trimmed but without the "-" filtering of unitText.
        auto rounded = [](const TVKValue *p) {
            return p ? QStringLiteral(": ") + QString::number(qint64(TVKValue::RoundHalfEven(p->UMReadRecValue()))) +
                           p->UM.trimmed()
                     : QString();
        };
        rows.title(QStringLiteral("Pag5Title"));
        rows.note(QStringLiteral(" "), rows.text("Pag5Title"),
                  QStringLiteral(": ") + LNG_GetString(QStringLiteral("REP64"), QStringLiteral("SendSetYes")));
        rows.note(QStringLiteral(" "), rows.text("Pag5Item1Note1"), QStringLiteral(": ") + VK64LabelVoltageAt(r.SetVoltageIdx));
        rows.param(r.SetVoltage.get(), rows.text("Pag5Item1"), rounded(r.SetVoltage.get()), false, false);
        rows.note(QStringLiteral(" "), rows.text("Pag5Item2Note1"), QStringLiteral(": ") + VK64LabelCurrentAt(r.SetCurrentIdx));
        rows.param(r.SetCurrent.get(), rows.text("Pag5Item2"), rounded(r.SetCurrent.get()), false, false);
    }
    rows.title(QStringLiteral("Pag6Title"));
    QString feed;
    // Feedback is stored as 0, 32, 64 or 128; any other value leaves the text empty while the row
    // is still printed.
    switch (rec(r.FeedBack.get())) {
    case 0: feed = QStringLiteral(": ") + rows.text("Pag6Item1"); break;
    case 32: feed = QStringLiteral(": ") + rows.text("Pag6Item2"); break;
    case 64: feed = QStringLiteral(": ") + rows.text("Pag6Item3"); break;
    case 128: feed = QStringLiteral(": ") + rows.text("Pag6Item4"); break;
    default: break;
    }
    rows.param(r.FeedBack.get(), rows.text("Pag6Title"), feed, false, false);
    rows.title(QStringLiteral("Pag7Title"));
    rows.param(r.HBSens.get(), rows.text("Pag7Item1"), numeric(r.HBSens.get()), false, false);
    rows.param(r.HBDelay.get(), rows.text("Pag7Item2"), numeric(r.HBDelay.get()), false, false);
    rows.title(QStringLiteral("Pag8Title"));
    rows.param(r.Prop.get(), rows.text("Pag8Item1"), numeric(r.Prop.get()), false, false);
    rows.param(r.Itegral.get(), rows.text("Pag8Item2"), numeric(r.Itegral.get()), false, false);
}

// One parameter of a table-driven recipe.
void addParamRow(TVKRecipes &r, int i, TVKPrintTab &tab)
{
    // A parameter index with no parameter adds no row.
    const TVKValue *p = r.Par(i);
    if (!p)
        return;
    // The text key is the index padded to three digits (7 gives "007"). The first ParNameDimension
    // characters become the display name and the rest become the description.
    const QString t = LNG_GetString(r.TabName, QString::asprintf("%.3d", i));
    TVKPrintTabValue *row = tab.AddEmptyRow();
    row->fName = t.left(r.ParNameDimension);
    row->fDesc = t.mid(r.ParNameDimension);
    // " R " and " RW" are both three characters, so parameter numbers of equal length line up.
    row->fPar = QStringLiteral("P") + p->NumPar.trimmed() + (p->ReadOnly ? QStringLiteral(" R ") : QStringLiteral(" RW"));
    row->Changed = p->IsChanged();
    if (p->IsSwitch())
        row->fVal = LNG_GetStringItem(r.TabName, p->NumPar.trimmed(), p->RecBinVal);
    else
        row->fVal = p->UMReadRecText() + unitText(p->UM);
}

// In level-2 mode, Show and PrintReadOnly are ignored and only Enabled counts; otherwise `listed`
// filters the rows. Row 0 takes the "Code:" title when the code is shown, but VKReportPrint never
// prints row 0.
void buildTable(TVKRecipes &r, const TVKReportOptions &o, TVKPrintTab &tab)
{
    tab.SerialNumber = VKReportSerialNumber(r);
    TVKPrintTabValue *row0 = tab.AddEmptyRow();
    auto *sv = dynamic_cast<TVKRecipesSV3PH *>(&r);
    if (o.ShowCode) {
        row0->fTitle = QStringLiteral("Code:");
        tab.AddEmptyRow()->fDesc = sv ? VKReportOrderCode(*sv, QStringLiteral("\\")) : QString();
    }
    // Clamped to the last index so Par(i) stays inside the parameter list: MaxNumPar 250 with 200
    // parameters scans 0..199.
    const int last = r.ParamsSize() - 1;
    const int maxPar = qMin<int>(r.MaxNumPar, last);
    auto listed = [&](const TVKValue &p) { return p.Show && (!p.ReadOnly || o.PrintReadOnly); };
    if (o.MenuLevel != 2) {
        const QString section = r.TabSimpleName;
        for (int g = 0; g < r.VisualGroups.Count; ++g) {
            const TVKVisualGroup &vg = r.VisualGroups.Groups[size_t(g)];
            tab.AddEmptyRow()->fTitle = LNG_GetString(section, QStringLiteral("submenu%1").arg(g + 1));
            // If the group adds no row, DeletteLast is called so its title does not stand alone as
            // an empty block.
            const int before = tab.Count;
            for (int i = 0; i <= maxPar; ++i) {
                const TVKValue *p = r.Par(i);
                if (p && TVKVisualGroups::Holds(vg, p->Grp) && listed(*p))
                    addParamRow(r, i, tab);
            }
            if (tab.Count == before)
                tab.DeletteLast();
        }
        if (o.ShowCode) {
            tab.AddEmptyRow()->fTitle = LNG_GetString(section, QStringLiteral("submenu4"));
            const int before = tab.Count;
            // The order-code group scans up to SvParMax + 20, clamped to the last index: with 199
            // and 300 parameters, that is 0..219.
            const int end = qMin(o.SvParMax + 20, last);
            for (int i = 0; i <= end; ++i) {
                const TVKValue *p = r.Par(i);
                if (p && p->Grp == 900 && listed(*p))
                    addParamRow(r, i, tab);
            }
            if (tab.Count == before)
                tab.DeletteLast();
            tab.AddEmptyRow()->fDesc = LNG_GetString(QStringLiteral("REPSV"), QStringLiteral("INFO"));
        }
    } else {
        // An empty row here counts as a block opener in VKReportPrint, so the full list gets one
        // block with column heads and an empty title.
        tab.AddEmptyRow();
        const int before = tab.Count;
        for (int i = 0; i <= maxPar; ++i) {
            const TVKValue *p = r.Par(i);
            if (p && p->Enabled)
                addParamRow(r, i, tab);
        }
        if (tab.Count == before)
            tab.DeletteLast();
    }
}

} // namespace

TVKReportOptions VKReportCurrentOptions(bool printReadOnly)
{
    TVKReportOptions o;
    o.PrintReadOnly = printReadOnly;
    o.ShowCode = OptShowCode;
    // Level 0 when no source has been installed; level 2 switches buildTable to the full list.
    o.MenuLevel = menuLevelSource() ? menuLevelSource()() : int16_t(0);
    // 199 when there is no configurator, the same as the struct default.
    o.SvParMax = VKConfigurator ? VKConfigurator->_SV_PAR_MAX : 199;
    return o;
}

void VKReportBuild(TVKRecipes &rec, const TVKReportOptions &options, TVKPrintTab &tab)
{
    // The serial number is cleared too, so a VK recipe does not keep the serial of an earlier
    // table-driven build; buildTable alone sets it.
    tab.Clear();
    tab.SerialNumber.clear();
    switch (VKRecipeClassOf(&rec)) {
    case VKRecipeClass::VK47: buildVK47(static_cast<TVKRecipesVK47 &>(rec), tab); break;
    case VKRecipeClass::VK64: buildVK64(static_cast<TVKRecipesVK64 &>(rec), tab); break;
    // Both TableDriven and Other recipes reach buildTable; only an SV3PH recipe gets an order code
    // there.
    default: buildTable(rec, options, tab); break;
    }
}

QString VKReportSerialNumber(const TVKRecipes &rec)
{
    // Only these two models carry a serial; every other model gets an empty string, and the page
    // header then omits the serial line.
    if (rec.Model != QLatin1String("TALIXC") && rec.Model != QLatin1String("TALEX"))
        return QString();
    QString digits;
    for (int n = 149; n <= 152; ++n) {
        const TVKValue *p = rec.Par(n);
        // Four values of four digits each make 16 characters; for example, 12, 3456, 7 and 89 give
        // "0012345600070089", which splits 7-6-3 into "0012345-600070-089". A missing parameter
        // counts as 0000.
        digits += QString::asprintf("%04d", p ? int(p->RecBinVal) : 0);
    }
    return digits.mid(0, 7) + QLatin1Char('-') + digits.mid(7, 6) + QLatin1Char('-') + digits.mid(13, 3);
}

QString VKReportHBCTRating(int index)
{
    // Any index outside 0..21, negative included, gives "25".
    return index >= 0 && index < 22 ? QString::fromLatin1(kHBCT[index]) : QStringLiteral("25");
}

void VKReportSetMenuLevelSource(std::function<int16_t()> source) { menuLevelSource() = std::move(source); }
void VKReportSetOrderCodeBuilder(std::function<QString(TVKRecipesSV3PH &, const QString &)> builder)
{
    orderCodeBuilder() = std::move(builder);
}

QString VKReportOrderCode(TVKRecipesSV3PH &rec, const QString &separator)
{
    // An installed builder takes precedence over VKComponiCodice.
    if (orderCodeBuilder())
        return orderCodeBuilder()(rec, separator);
    return VKComponiCodice(rec, separator);
}

// ---- printing -------------------------------------------------------------------------------

QString VKPrintText(const char *key, const char *english)
{
    // The English text is passed as the fallback for a key the "PRINT" section does not hold.
    return LNG_Text(QStringLiteral("PRINT"), QLatin1String(key), QLatin1String(english));
}

VKPrint::Words VKPrintWords()
{
    VKPrint::Words w;
    w.printer = VKPrintText("Printer", "Printer");
    w.preview = VKPrintText("Preview", "Preview");
    w.pdfFile = VKPrintText("PdfFile", "PDF file");
    w.noPrinter = VKPrintText("NoPrinter", "no printer available");
    w.failed = VKPrintText("Failed", "printing failed");
    w.notAvailable = VKPrintText("NotAvailable", "printing is not available");
    return w;
}

void VKReportPrint(const TVKPrintTab &tab, const TVKRecipes &rec, ReportCanvas &c, const QDateTime &now)
{
    const QString arial = QStringLiteral("Arial");
    const bool vk = VKIsVKFamily(&rec);
    // VK-family names use the "7 Segment" face; other recipes use their own ParNameFont.
    QString nameFont = vk ? QStringLiteral("7 Segment") : rec.ParNameFont;
    // The display-name face at 8 points reads only where it is installed; elsewhere the system's
    // stand-in at that size is unreadable, so the names take the body face and size.
    int nameSize = 8;
    if (!QFontDatabase::families().contains(nameFont, Qt::CaseInsensitive)) {
        nameFont = arial;
        nameSize = 10;
    }
    const QString serial = tab.SerialNumber;
    const QString serialWord = VKPrintText("SerialNumber", "Serial Number :");
    const QString notesWord = VKPrintText("Notes", "Notes :");
    const QString heads[] = {VKPrintText("ColPar", "Par"), VKPrintText("ColName", "Display Name"),
                             VKPrintText("ColDesc", "Desc"), VKPrintText("ColVal", "Val")};

    // The handler captures locals by reference, so it is valid only until c.end() below. It prints
    // model, name and time, then the serial (when there is one) and the notes, and it ends by
    // setting the four body tab stops, so every page resumes with body columns.
    c.setPageHandler([&](ReportCanvas &cv) {
        cv.clearTabs();
        cv.setTab(0.5, 2.0);
        cv.setTab(3.0, 1.5);
        cv.setTab(6.0, 1.5);
        cv.newLine();
        cv.newLine();
        cv.setBold(false);
        cv.setFont(arial, 15);
        cv.printTab(rec.ModelDisplay);
        cv.setFont(arial, 10);
        cv.printTab(rec.Name.trimmed());
        cv.printTab(now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        if (!serial.isEmpty()) {
            cv.clearTabs();
            cv.setTab(0.5, 4.0);
            cv.newLine();
            cv.printTab(serialWord + QLatin1Char(' ') + serial);
        }
        cv.newLine();
        cv.printTab(notesWord + QStringLiteral("  ") + rec.Notes.trimmed());
        for (int i = 0; i < 4; ++i)
            cv.newLine();
        cv.clearTabs();
        cv.setTab(0.5, 2.0);
        cv.setTab(1.3, 1.5);
        cv.setTab(2.5, 3.0);
        cv.setTab(5.5, 1.0);
    });

    // Each body line advances the line count, and every 65th line (65, 130, ...) starts a new
    // page, which runs the page handler.
    auto bodyLine = [&] {
        c.newLine();
        if (c.lineNum() % VKReportLinesPerPage == 0)
            c.newPage();
    };
    auto columnTitles = [&] {
        for (const QString &h : heads)
            c.printTab(h);
    };
    auto bodyTabs = [&] {
        c.clearTabs();
        c.setTab(0.5, 2.0);
        c.setTab(1.3, 1.5);
        c.setTab(2.5, 3.0);
        c.setTab(5.5, 2.0);
        c.setBold(false);
    };

    // A row opens a title block when it has a title, or when it is wholly empty (the full list's
    // opening row). A row that is only unnumbered (a VK list choice, the order code, a note) is a
    // value line: a block of its own would print the column heads again under an empty title.
    auto opensBlock = [](const TVKPrintTabValue &row) {
        // fPar must be empty: note() rows carry a marker there, and addParamRow rows carry "P...",
        // so neither opens a block.
        return row.fPar.isEmpty()
               && (!row.fTitle.isEmpty() || (row.fName.isEmpty() && row.fDesc.isEmpty() && row.fVal.isEmpty()));
    };

    c.begin();
    // A title block opens with its own column titles: titles printed before it would stand twice.
    const bool opensWithTitle = tab.Tab.size() > 1 && opensBlock(*tab.Tab[1]);
    // Without a block at row 1, for example when the order code row comes first, the column heads
    // print once at the top instead.
    if (!opensWithTitle) {
        columnTitles();
        bodyLine();
    }
    bodyTabs();
    for (int i = 1; i < int(tab.Tab.size()); ++i) {
        const TVKPrintTabValue &row = *tab.Tab[size_t(i)];
        // A block opens with two blank lines, the title in 11-point bold padded with two empty
        // cells, then bold column heads and a rule across the page.
        if (opensBlock(row)) {
            bodyLine();
            bodyLine();
            c.setFont(arial, 11);
            c.setBold(true);
            c.printTab(row.fTitle);
            c.printTab(QString());
            c.printTab(QString());
            bodyLine();
            c.setFont(arial, 10);
            c.setBold(true);
            columnTitles();
            c.setBold(false);
            bodyLine();
            c.hLine(0.5, 7.5);
        }
        // Titled rows print only their block; any other row, including an empty opener, prints a
        // four-cell body line, with the name column in the display-name face.
        if (row.fTitle.isEmpty()) {
            bodyLine();
            c.setFont(arial, 10);
            c.printTab(row.fPar);
            c.setFont(nameFont, nameSize);
            c.printTab(row.fName);
            c.setFont(arial, 10);
            c.printTab(row.fDesc);
            c.printTab(row.fVal);
        }
    }
    // Ends the canvas while the captured locals still live.
    c.end();
}
