/*
 * Implements the scope source over live program state: register words and reading numbers come
 * from the PortaSeriale instrument that strum() picks, parameter values and texts from PActiveRec,
 * and VK64 averages and spans from the VK64 poll page. Each accessor gives 0 or an empty string
 * when its object is missing or the index falls outside the array, so sampling is possible before
 * a unit or recipe exists. VKScopeSetFilter switches averaging on the same VK64 buffers or recipe
 * parameters.
 */
#include "VKScopeSource.h"

#include "IPollCallbacks.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKValue.h"
#include "TVKValueBuff.h"
#include "VKFuncLang.h"
#include "VKTestSession.h"
#include "VKUtils.h"

namespace {
TVKValue *par(int n) { return PActiveRec ? PActiveRec->Par(n) : nullptr; }
QString tab() { return PActiveRec ? PActiveRec->TabName : QString(); }
// A parameter the model's scale table leaves out has no number of its own; its texts are still
// kept under the three-digit key of its index.
QString key(const TVKValue &p, int n)
{
    // Example: a disabled parameter 7, or one with an empty NumPar, is keyed "007".
    return !p.Enabled || p.NumPar.isEmpty() ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : p.NumPar;
}
// A parameter text starts with its short name ("P010Load voltage"): a blank parts the two in a
// channel list. Texts without a short name stay whole.
QString nameText(const QString &key)
{
    const QString shortName = LNG_GetStringNameDisplay(tab(), key).trimmed();
    const QString longName = LNG_GetStringName(tab(), key).trimmed();
    if (shortName.isEmpty() || longName.isEmpty())
        return LNG_GetString(tab(), key);
    return shortName + QLatin1Char(' ') + longName;
}
}

namespace {
// The instrument the words come from: slot 1 for the VK64, the active slot otherwise.
TVKStrumMBus *strum()
{
    if (!PortaSeriale)
        return nullptr;
    // The VK64 always reads slot 1; the other families read the slot that is active at this call.
    const int slot = IsVK64() ? 1 : int(PortaSeriale->ActiveStrumIndex.load());
    return PortaSeriale->VKStrum(slot);
}
}

uint16_t TVKScopeLiveSource::Word(int n) const
{
    TVKStrumMBus *s = strum();
    // An index outside the register image reads as 0, like an unread word.
    if (!s || n < 0 || n >= s->Par.Size())
        return 0;
    return s->Par[n].AsWord();
}

uint64_t TVKScopeLiveSource::ReadingOf(int n) const
{
    TVKStrumMBus *s = strum();
    // Without an instrument or for an index out of range the number is 0, the value for a word
    // never read, rather than NotNumbered, so nothing counts as a new reading.
    if (!s || n < 0 || n >= s->ReadNo.Size())
        return 0;
    return s->ReadNo[n].load();
}

uint64_t TVKScopeLiveSource::LatestReading() const
{
    TVKStrumMBus *s = strum();
    return s ? s->LastReadNo.load() : 0;
}

uint16_t TVKScopeLiveSource::Raw(int n) const { auto *p = par(n); return p ? p->BinVal() : 0; }
double TVKScopeLiveSource::Eng(int n) const { auto *p = par(n); return p ? double(p->UMReadValue()) : 0; }
int TVKScopeLiveSource::Dec(int n) const { auto *p = par(n); return p ? p->UMDecRead() : 0; }
double TVKScopeLiveSource::UMMax(int n) const { auto *p = par(n); return p ? double(p->UMMax) : 0; }
double TVKScopeLiveSource::Max(int n) const { auto *p = par(n); return p ? p->Max : 0; }

double TVKScopeLiveSource::Avg(int n) const
{
    auto *p = par(n);
    if (!p)
        return 0;
    TVKValueBuff *b = p->GetAvgVal();
    return b ? b->Average() : p->BinVal();   // no buffer: the latest sample, as with averaging off
}

QString TVKScopeLiveSource::Text(int n) const
{
    auto *p = par(n);
    return p ? nameText(key(*p, n)) : QString();
}

QString TVKScopeLiveSource::Label(int n, const QString &tail) const
{
    auto *p = par(n);
    if (!p)
        return QString();
    // An empty tail ends the label with a blank and the parameter's unit instead.
    const QString t = tail.isEmpty() ? QLatin1Char(' ') + p->UM : tail;
    return LNG_GetStringNameDisplay(tab(), key(*p, n)) + QStringLiteral(" - ") + LNG_GetStringName(tab(), key(*p, n)) + t;
}

QString TVKScopeLiveSource::KeyText(const QString &key) const { return nameText(key); }

double TVKScopeLiveSource::VK64Avg(int which) const
{
    IPollVK64Page *pg = VKPollVK64Page();
    if (!pg)
        return 0;
    const TVK64Buffers b = pg->VK64Buffers();
    // Any value other than 0 or 1 selects VKVal001H.
    TVKValueBuff *v = which == 0 ? b.VKVal124 : which == 1 ? b.VKVal001L : b.VKVal001H;
    return v ? v->Average() : 0;
}

double TVKScopeLiveSource::VSpan() const { IPollVK64Page *pg = VKPollVK64Page(); return pg ? pg->ScopeVSpan() : 0; }
double TVKScopeLiveSource::CTSpan() const { IPollVK64Page *pg = VKPollVK64Page(); return pg ? pg->ScopeCTSpan() : 0; }

// The scope takes the same link gate as the test session's live values.
bool TVKScopeLiveSource::Current() const { return VKTestLiveValuesCurrent(); }

void VKScopeSetFilter(bool on)
{
    // VK64 buffers get their filter flag; the SV and VK58 families get averaging switched on their
    // parameters; any other family is left untouched.
    if (IsVK64()) {
        IPollVK64Page *pg = VKPollVK64Page();
        if (!pg)
            return;
        const TVK64Buffers b = pg->VK64Buffers();
        for (TVKValueBuff *v : {b.VKVal124, b.VKVal001L, b.VKVal005L, b.VKVal127L, b.VKVal006L, b.VKVal128L,
                                b.VKVal125L, b.VKVal001H, b.VKVal005H, b.VKVal127H, b.VKVal006H, b.VKVal128H,
                                b.VKVal125H})
            if (v)
                v->FiltEnab = on;
    } else if (IsSVxPH() || IsVK58ExPH()) {
        // Parameters the active recipe lacks are skipped.
        for (int n : {31, 32, 33, 34, 35, 8, 20, 26, 27})
            if (auto *p = par(n))
                p->fAvgEnab(on);
    }
}
