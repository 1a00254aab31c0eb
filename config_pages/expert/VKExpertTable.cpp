#include "VKExpertTable.h"
#include "VKTalixCRegs.h"
#include "VKTalixCSetPointGuard.h"
#include "VKUnitText.h"
#include "VKTestSession.h"

#include "FormVK47SimpleSetValue.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TLNGLang2System.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKTestPollers.h"
#include "VKTalixZelPoller.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

const QColor kWritableBg(0xDA, 0xFF, 0xD9);
constexpr uint16_t kWriteDelayMs = 100;

QString num3(int n) { return QString::asprintf("%03d", n); }
QString hex3(uint16_t w) { return QString::asprintf("%03X", unsigned(w)); }
QString bin16(uint16_t w) { return QStringLiteral("%1").arg(w, 16, 2, QLatin1Char('0')); }

bool inList(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Write requests of the families whose thread does not simply post.
enum class Family { SV, HP, Other };
Family familyOf(const QString &key)
{
    if (inList(key, {"SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH", "VK58E2PH", "VK58E3PH"}))
        return Family::SV;
    if (inList(key, {"TALIXHP"}))
        return Family::HP;
    return Family::Other;
}

// Raw word of a typed two-character text, high byte first; a single character is padded with a
// blank. Nothing for characters beyond one byte.
std::optional<uint16_t> charsToWord(const QString &t)
{
    if (t.isEmpty() || t.size() > 2)
        return std::nullopt;
    const QString u = t.toUpper();
    const uint16_t hi = u[0].unicode();
    const uint16_t lo = u.size() > 1 ? u[1].unicode() : uint16_t(' ');
    if (hi > 0xFF || lo > 0xFF)
        return std::nullopt;
    return uint16_t(hi << 8 | lo);
}

// The plain texts of one section of the model's table in one pass: the rows are rebuilt at every
// showing of the page, and a lookup per parameter scans the whole table. A key whose first row
// is of another kind (a variant text) is left to the ordinary lookup, as is a key the model's
// table does not hold.
class SectionTexts
{
public:
    explicit SectionTexts(const QString &section) : m_section(section)
    {
        const TLNGLang2System *t = LNG_ModelTable();
        if (!t)
            return;
        const QString s = section.trimmed().toLower();
        // The whole rows in one go (a compact table decodes them here, on demand).
        const QVector<TLNGRecord> rows = t->AllRows();
        for (int i = 0; i < rows.size(); ++i) {
            const TLNGRecord &r = rows[i];
            const QString type = r.Tpy.trimmed().toLower();
            if (type == u"item" || r.Section.trimmed().toLower() != s)
                continue;
            const QString k = r.Key.trimmed().toLower();
            if (m_texts.contains(k))
                continue;
            m_texts.insert(k, type == u"txt" ? std::optional<QString>(t->iGetRightString(i)) : std::nullopt);
        }
    }
    QString operator()(const QString &key) const
    {
        const auto it = m_texts.constFind(key.toLower());
        // "-" in the model's table falls back to the main table, as every lookup does.
        if (it != m_texts.cend() && it->has_value() && **it != u"-")
            return **it;
        return LNG_GetString(m_section, key);
    }

private:
    QString m_section;
    QHash<QString, std::optional<QString>> m_texts;
};

// The engineering value of a word with the decimals it was shown with.
long double engineering(const TVKValue &p, uint16_t word, int decimals)
{
    const long double x = p.RawAsNumber(word);
    const long double scale = TVKValue::Pow10(uint16_t(decimals));
    if (p.Max != 0)
        return x * p.UMMax / p.Max / scale;
    if (p.UMMax != 0)
        return 1.0L;
    return x / scale;
}

} // namespace

IVKTestPoller *VKExpertPollerFor(const QString &key)
{
    if (familyOf(key) == Family::SV)
        return &VKSVPollerInstance();
    if (inList(key, {"TALIXHP"}))
        return &VKTalixHPPollerInstance();
    if (inList(key, {"TALIXPC", "TALIXPN"}))
        return &VKTalixPCPollerInstance();
    if (inList(key, {"TALIXPCRST"}))
        return &VKTalixPC3PHPollerInstance();
    if (inList(key, {"TALIXPN2"}))
        return &VKTalixPN2PollerInstance();
    if (inList(key, {"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALIXS", "TALEX1x3"}))
        return &VKTalixZelPollerInstance();
    if (inList(key, {"TALIXM", "TALIXM3PH", "TALIXCL"}))
        return &VKTalixxPollerInstance();
    return nullptr;
}

TVKExpertTable::TVKExpertTable(Page page, QObject *parent) : QAbstractTableModel(parent), m_page(page)
{
    for (int c = 0; c < ColCount; ++c)
        m_headers << QString();
}

void TVKExpertTable::SetRecipe(TVKRecipes *rec)
{
    if (rec == m_rec)
        return;
    beginResetModel();
    m_rec = rec;
    m_rows.clear();
    m_editingRow = -1;
    endResetModel();
}

IVKTestPoller *TVKExpertTable::Poller() const
{
    if (m_pollerSet)
        return m_poller;
    return m_rec ? VKExpertPollerFor(m_rec->Model) : nullptr;
}

uint16_t TVKExpertTable::Word(int n) const
{
    if (m_word)
        return m_word(n);
    TVKStrumMBus *s = VKActiveTestUnit().Strum();
    if (!s || n < 0 || n >= s->ParCount)
        return 0;
    return s->Par[n].AsWord();
}

bool TVKExpertTable::isVK() const
{
    return m_rec && m_page == Page::SV3PH && inList(m_rec->Model, {"VK47", "VK64"});
}

bool TVKExpertTable::isSolvara() const
{
    return m_rec && inList(m_rec->Model, {"SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH"});
}

QString TVKExpertTable::tabName() const { return m_rec ? m_rec->TabName : QString(); }
QString TVKExpertTable::text(const QString &key) const { return LNG_GetString(tabName(), key); }

int TVKExpertTable::decimalsOf(const TVKValue &p) const { return p.UMDecRead(); }

void TVKExpertTable::VKReadLabel()
{
    beginResetModel();
    m_rows.clear();
    m_editingRow = -1;
    m_headers = QStringList{QString()};
    const int lastCol = m_page == Page::TALIX ? 9 : 10;
    for (int c = 1; c < ColCount; ++c)
        m_headers << (m_rec && c <= lastCol ? text(QStringLiteral("Col%1").arg(c)) : QString());
    if (m_rec) {
        const SectionTexts names(tabName());
        auto rw = [](const TVKValue &p) { return p.ReadOnly ? QStringLiteral("R") : QStringLiteral("R/W"); };
        if (isVK()) {
            for (int n = 1; n <= 16; ++n) {
                const TVKValue *p = m_rec->Par(n);
                if (!p || p->UMMax == -1)
                    continue;
                Row r;
                r.par = n;
                r.vk = true;
                r.cells[ColNum] = num3(n);
                r.cells[ColDesc] = names(num3(n));
                r.cells[ColRW] = rw(*p);
                m_rows.push_back(std::move(r));
            }
        } else {
            const int split = m_page == Page::TALIX ? 4 : m_rec->ParNameDimension;
            for (int n = 0; n <= m_rec->MaxNumPar; ++n) {
                const TVKValue *p = m_rec->Par(n);
                if (!p || !p->Enabled)
                    continue;
                Row r;
                r.par = n;
                r.cells[ColGrp] = QString::number(p->Grp);
                r.cells[ColNum] = num3(n);
                const QString name = names(num3(n));
                r.cells[ColName] = name.left(split);
                r.cells[ColDesc] = name.mid(split);
                r.cells[ColRW] = rw(*p);
                m_rows.push_back(std::move(r));
            }
        }
    }
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, ColCount - 1);
}

QString TVKExpertTable::Cell(int row, int column) const
{
    if (row < 0 || row >= Rows() || column < 0 || column >= ColCount)
        return QString();
    return m_rows[size_t(row)].cells[column];
}

int TVKExpertTable::ParNumOfRow(int row) const
{
    bool ok = false;
    const int n = Cell(row, ColNum).trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

TVKValue *TVKExpertTable::ParamOfRow(int row) const
{
    const int n = ParNumOfRow(row);
    return m_rec && n >= 0 ? m_rec->Par(n) : nullptr;
}

int TVKExpertTable::RowOfPar(int n) const
{
    for (int i = 0; i < Rows(); ++i)
        if (m_rows[size_t(i)].par == n)
            return i;
    return -1;
}

void TVKExpertTable::setCell(int row, int column, const QString &t)
{
    QString &c = m_rows[size_t(row)].cells[column];
    if (c == t)
        return;
    c = t;
    ++m_cellsWritten;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

QString TVKExpertTable::FormatWord(const QString &unit, uint16_t w)
{
    const int hi = w >> 8, lo = w & 0xFF;
    if (unit == u"txt")
        return QString(QChar(hi)) + QChar(lo);
    if (unit == u"D_M")
        return QString::number(hi) + QStringLiteral(" / ") + QString::number(lo);
    if (unit == u"Y_H")
        return QString::number(hi) + QStringLiteral(" /  ") + QString::number(lo) + QStringLiteral(" : ");
    if (unit == u"M_S")
        return QString::number(hi) + QStringLiteral(" : ") + QString::number(lo);
    return QString();
}

QString TVKExpertTable::FormatNumber(long double v, int d)
{
    if (d >= 0 && d <= 3)
        return TVKValue::FormatDec(v, uint16_t(d));
    QLocale l;
    return l.toString(qlonglong(std::llround(double(v))));
}

bool TVKExpertTable::RefreshTick()
{
    m_cellsWritten = 0;
    const IVKTestPoller *poller = Poller();
    const bool stale = poller && !VKTestValuesTrusted(*poller);
    if (stale != m_stale) {
        m_stale = stale;
        if (Rows() > 0)
            emit dataChanged(index(0, ColValue), index(Rows() - 1, ColBin), {Qt::ForegroundRole});
    }
    // The recipe and the image hold what the thread read of a unit not checked (yet): the cells
    // keep what they showed of the checked unit.
    if (stale)
        return false;
    if (!m_rec)
        return false;
    for (int i = 0; i < Rows(); ++i) {
        Row &r = m_rows[size_t(i)];
        if (r.vk)
            refreshVKRow(i, r.par);
        else
            refreshTableRow(i, r.par);
    }
    if (isVK() || m_rows.empty())
        return false;
    FirstRefresh = false;
    return true;
}

void TVKExpertTable::refreshTableRow(int row, int n)
{
    const TVKValue *p = m_rec->Par(n);
    if (!p)
        return;
    // SOLVARA: the rows from 160 on show the parameters whose numbers stand in registers 128 on.
    int m = n;
    if (m_page == Page::SV3PH && isSolvara() && n >= 160)
        m = Word(n - 32);
    if (m > m_rec->MaxNumPar)
        return;
    const TVKValue *pm = m_rec->Par(m);
    if (!pm)
        return;

    Row &r = m_rows[size_t(row)];
    const uint16_t bin = p->BinVal(), wn = Word(n), wm = Word(m);
    const int d = decimalsOf(*p);
    const bool editing = row == m_editingRow;
    if (r.seen && !editing && r.lastBin == bin && r.lastWordN == wn && r.lastWordM == wm && r.lastM == (m << 2 | d)
        && r.shownChanged == p->IsChanged())
        return;
    r.seen = !editing;
    r.lastBin = bin;
    r.lastWordN = wn;
    r.lastWordM = wm;
    r.lastM = m << 2 | d;

    const QString unit = pm->UM.trimmed();
    QString value;
    if (m_page == Page::TALIX) {
        if (pm->IsSwitch())
            value = LNG_GetStringItem(tabName(), pm->NumPar.trimmed(), wn);
        else if (p->Max != 0)
            value = FormatNumber(p->RawAsNumber(wn) * p->UMMax / p->Max / TVKValue::Pow10(uint16_t(d)), d);
        // The value text alone may not move when the register does (a value the set-value
        // dialog already showed): the hexadecimal text is compared too.
        if (!editing)
            showWord(row, wn, p->IsChanged(), d);
        if (!editing && (r.cells[ColValue] != value || r.cells[ColHex] != hex3(wn))) {
            setCell(row, ColValue, value);
            setCell(row, ColUM, unit);
            setCell(row, ColHex, hex3(wn));
            setCell(row, ColDec, QString::number(wn));
        }
        return;
    }

    // Every column of the row tells the one word the unit's register was last read as: the value
    // too. The parameter's live value is filled by the polls alone (a read of the recipe fills
    // the registers and the recipe, not it), so beside the register's hexadecimal and decimal
    // it would show another reading, or none.
    TVKValue word(m_rec);
    word.CopyVal(*p);
    word.SetBinVal(wn);
    if (pm->IsSwitch())
        value = LNG_GetStringItem(tabName(), pm->NumPar.trimmed(), word.UMReadValueInt());
    else if (unit == u"txt" || unit == u"D_M" || unit == u"Y_H" || unit == u"M_S")
        value = FormatWord(unit, wn);
    else
        value = FormatNumber(word.UMReadValue(), d);
    if (!editing) {
        showWord(row, wn, p->IsChanged(), d);
        setCell(row, ColValue, value);
    }
    const QString hex = hex3(wm);
    if (r.cells[ColHex] != hex) {
        setCell(row, ColUM, unit);
        setCell(row, ColHex, hex);
        setCell(row, ColDec, QString::number(wm));
        setCell(row, ColBin, bin16(wm));
    }
}

void TVKExpertTable::showWord(int row, uint16_t word, bool changed, int decimals)
{
    Row &r = m_rows[size_t(row)];
    const bool boldChanged = !r.shown || r.shownChanged != changed;
    r.shown = true;
    r.shownWord = word;
    r.shownChanged = changed;
    r.shownDecimals = decimals;
    if (boldChanged) {
        const QModelIndex i = index(row, ColValue);
        emit dataChanged(i, i, {Qt::FontRole});
    }
}

void TVKExpertTable::refreshVKRow(int row, int n)
{
    const TVKValue *p = m_rec->Par(n);
    if (!p)
        return;
    Row &r = m_rows[size_t(row)];
    const uint16_t bin = p->BinVal();
    // The built-in sets of these pages give every parameter fixed decimals: the word alone decides.
    const int d = p->UMDecRead();
    if (r.seen && r.lastBin == bin && r.shownChanged == p->IsChanged())
        return;
    r.seen = true;
    r.lastBin = bin;
    showWord(row, bin, p->IsChanged(), d);
    const QString unit = p->UM.trimmed();
    QString value;
    if (p->IsSwitch()) {
        value = LNG_GetString(tabName(), p->NumPar.trimmed() + QLatin1Char('_') + QString::number(bin));
    } else {
        QLocale l;
        value = l.toString(double(p->UMReadValue()), 'f', d >= 0 && d <= 3 ? d : 0);
    }
    setCell(row, ColValue, value);
    setCell(row, ColUM, unit);
    setCell(row, ColHex, hex3(bin));
    setCell(row, ColDec, QString::number(bin));
}

// ---- editing ----

bool TVKExpertTable::CanEdit(int row, int column) const
{
    if (column != ColValue || row < 0 || row >= Rows() || m_rows[size_t(row)].vk)
        return false;
    const TVKValue *p = ParamOfRow(row);
    if (!p || p->ReadOnly)
        return false;
    return !(m_page == Page::TALIX && p->UM.trimmed() == u"txt");
}

bool TVKExpertTable::CanOpenEditor(int row) const
{
    return CanEdit(row, ColValue) && !m_stale && m_rows[size_t(row)].shown;
}

TVKExpertTable::EditorRule TVKExpertTable::EditorFor(int row) const
{
    EditorRule s;
    if (!CanEdit(row, ColValue))
        return s;
    const TVKValue *p = ParamOfRow(row);
    const int n = ParNumOfRow(row);
    if (p->UM.trimmed() == u"txt") {
        s.kind = EditorKind::Text;
        return s;
    }
    // The value the row shows; a row not shown yet starts from the unit's word as it is now.
    const Row &r = m_rows[size_t(row)];
    const uint16_t word = r.shown ? r.shownWord : Word(n);
    // The SV3PH page steps an unscaled decimal by its last digit, the TALIX page by a tenth. The
    // decimals the row was shown with: they may come from the unit as well.
    const int d = r.shown ? r.shownDecimals : decimalsOf(*p);
    return VKParamEditorRule(*p, tabName(), word, d, engineering(*p, r.shown ? word : p->BinVal(), d),
                             m_page == Page::TALIX ? 0.1 : 1.0 / double(TVKValue::Pow10(uint16_t(d))));
}

void TVKExpertTable::showNotOnline() const
{
    VKShowMsg(text(QStringLiteral("BeOnLine")), VKclInfo, VKbtOk);
}

bool TVKExpertTable::CheckOnline() const
{
    IVKTestPoller *poller = Poller();
    if (poller && poller->Exists() && !VKTestValuesTrusted(*poller)) {
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkNoAnswer")), VKclAlarm, VKbtOk);
        return false;
    }
    if (poller && poller->Exists())
        return true;
    showNotOnline();
    return false;
}

bool TVKExpertTable::setPointRefused(int n) const
{
    // A set point is written here under the same guard as on the model's TEST page.
    return m_rec && VKTalixCIsSetPointRegister(m_rec->Model, n)
        && VKTalixCRefuseSetPointWrite(Word(VKTalixC::RegFieldbus), Word(VKTalixC::RegSerialWriteEnable), tabName());
}

bool TVKExpertTable::post(int n, uint16_t raw) const
{
    IVKTestPoller *poller = Poller();
    if (!poller || !m_rec)
        return false;
    if (setPointRefused(n))
        return false;
    switch (familyOf(m_rec->Model)) {
    case Family::SV: return poller->PollWriteAndDelay(n, raw, kWriteDelayMs);
    case Family::HP: return poller->PollWriteAndDelay(n, raw, kWriteDelayMs);
    case Family::Other: break;
    }
    return poller->PollWrite(n, raw);
}

bool TVKExpertTable::ComboChange(int row, int idx)
{
    TVKValue *p = ParamOfRow(row);
    if (!CanEdit(row, ColValue) || !p->IsSwitch() || idx < 0 || !CheckOnline())
        return false;
    const uint16_t raw = uint16_t(LNG_GetStringItemValue(tabName(), p->NumPar.trimmed(), idx));
    // The choice the unit holds already writes nothing. The parameter keeps the unit's value
    // until the unit has taken the new one.
    if (raw == Word(ParNumOfRow(row)))
        return false;
    return post(ParNumOfRow(row), raw);
}

bool TVKExpertTable::CellValidate(int row, const QString &typed)
{
    TVKValue *p = ParamOfRow(row);
    const QString t = typed.trimmed();
    if (!CanEdit(row, ColValue) || t.isEmpty())
        return false;
    if (!CheckOnline())
        return false;
    const int n = ParNumOfRow(row);
    const QString unit = p->UM.trimmed();
    if (unit == u"txt") {
        // Two characters a register, one byte each: what the unit cannot hold is refused, named.
        if (VKRefuseUnitText(t))
            return false;
        const std::optional<uint16_t> raw = charsToWord(t);
        if (!raw)
            return false;
        return post(n, *raw);
    }
    if (p->IsSwitch())
        return true;   // the list choice wrote it
    long double v = 0;
    if (!TVKParamListModel::ParseNumber(t, &v))
        return false;
    const long double scale = TVKValue::Pow10(uint16_t(decimalsOf(*p)));
    const long double lo = p->UMMin / scale, hi = p->UMMax / scale;
    const long double eps = 1e-9L * std::max(1.0L, std::fabs(hi));
    if (v < lo - eps || v > hi + eps)
        return false;
    // Worked out on a copy: the parameter keeps the unit's value until the unit has taken it.
    TVKValue word(m_rec);
    word.CopyVal(*p);
    if (!word.UMWriteValue(std::clamp(v, lo, hi)))
        return false;
    return post(n, word.BinVal());
}

// ---- set-value dialog ----

bool TVKExpertTable::SetValueClick(int row)
{
    const int n = ParNumOfRow(row);
    TVKValue *p = ParamOfRow(row);
    if (n < 0 || !p)
        return false;
    if (p->ReadOnly || m_rows[size_t(row)].vk) {
        VKShowMsg(text(QStringLiteral("ReadOnly")), VKclInfo, VKbtOk);
        return false;
    }
    if (!CheckOnline() || setPointRefused(n))
        return false;
    const uint16_t before = Word(n);
    TVKValue copy(m_rec);
    copy.CopyVal(*p);
    copy.SetBinVal(before);
    const QString title = num3(n) + QStringLiteral(" - ") + Cell(row, ColName);
    std::optional<uint16_t> result;
    if (m_asker) {
        result = m_asker(title, copy, m_rec);
    } else {
        // The page writes to the unit, not to the recipe: the recipe is not marked changed.
        TFormVK47SimpleSetValue *dlg = VKFormVK47SimpleSetValue();
        if (dlg->VKInit(title, copy, nullptr) == QDialog::Accepted)
            result = dlg->VKGetBunValue();
    }
    if (!result || *result == before)
        return false;
    copy.SetBinVal(*result);
    if (m_editingRow != row)
        setCell(row, ColValue, copy.IsSwitch() ? LNG_GetStringItem(tabName(), p->NumPar.trimmed(), *result) : copy.UMReadText());
    IVKTestPoller *poller = Poller();
    const bool ok = poller && poller->ForceWrite(n, *result);
    if (!ok)
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("ExpertWriteError")).arg(n), VKclAlarm, VKbtOk);
    // The next tick shows what the unit holds now.
    m_rows[size_t(row)].seen = false;
    return ok;
}

// ---- model ----

int TVKExpertTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Rows(); }
int TVKExpertTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColCount; }

QVariant TVKExpertTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Rows())
        return {};
    const int row = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Cell(row, c);
    case Qt::FontRole: {
        if (c == ColNum)
            return QFont(QStringLiteral("Tahoma"));
        if (c == ColName) {
            if (m_page == Page::TALIX) {
                QFont f(QStringLiteral("Tico_LED"));
                f.setPointSize(12);
                f.setBold(true);
                return f;
            }
            QFont f(m_rec ? m_rec->ParNameFont : QString());
            f.setBold(true);
            if (m_rec && m_rec->ParNameFont != QLatin1String("7 Segment"))
                f.setPointSize(12);
            return f;
        }
        if (c == ColValue) {
            // Bold as the unit's value was when the row showed it: the parameter itself may hold
            // what a unit not checked has sent since.
            QFont f;
            f.setBold(m_rows[size_t(row)].shownChanged);
            return f;
        }
        return {};
    }
    case Qt::ForegroundRole:
        if (m_stale && c >= ColValue && c <= ColBin)
            return QColor(Qt::gray);
        return {};
    case Qt::BackgroundRole:
        if (c == ColValue && CanEdit(row, c))
            return kWritableBg;
        return {};
    case Qt::ToolTipRole:
        if (c == ColValue && CanEdit(row, c))
            return EditorFor(row).hint;
        if (c == ColNum)
            return QString::number(row + 1);
        if (c == ColName || c == ColDesc || c == ColValue)
            return Cell(row, c);
        return {};
    default: return {};
    }
}

QVariant TVKExpertTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    if (role == Qt::FontRole) {
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        return f;
    }
    return {};
}

Qt::ItemFlags TVKExpertTable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (CanEdit(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
