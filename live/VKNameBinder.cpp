#include "VKNameBinder.h"

#include "TVKAddressSpin.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKNameBinderWidgets.h"
#include "VKWheelPolicy.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

bool IVKBinderHost::IsEditing(const QWidget *w) const { return VKWheelPolicy::Editing(w); }

namespace {

int kindOrder(VKNameBinder::Kind k) { return static_cast<int>(k); }

VKNameBinder::Writer writerOf(const QWidget *w, VKNameBinder::Kind kind, bool hp)
{
    using W = VKNameBinder::Writer;
    const QString s = w->property("vkWriter").toString().trimmed().toLower();
    switch (kind) {
    case VKNameBinder::Kind::SE:
    case VKNameBinder::Kind::SEb:
        if (s == u"none")
            return W::None;
        if (s == u"00x")
            return W::Zero0x;
        if (s == u"rescale")
            return W::Rescale;
        if (s == u"setpoint")
            return W::SetPoint;
        return W::Xxx;
    case VKNameBinder::Kind::CBPar:
        if (s == u"none")
            return W::None;
        if (s == u"secure")
            return W::Secure;
        if (s == u"force")
            return W::Force;
        return hp ? W::Force : W::Change;
    case VKNameBinder::Kind::ChkB:
        return s == u"none" ? W::None : W::Bit;
    default:
        return W::None;
    }
}

// Rescaling editor: a percentage sent as 0..255.
constexpr int RescalePercentMax = 100;
constexpr int RescaleWordMax = 255;

} // namespace

QString VKPageTexts::Text(const QString &section, const QString &key)
{
    const QString id = section + u'\x1f' + key;
    auto it = m_texts.constFind(id);
    if (it != m_texts.cend())
        return *it;
    const QString t = LNG_GetString(section, key);
    m_texts.insert(id, t);
    return t;
}

QString VKPageTexts::Name(const QString &section, int n)
{
    const QString id = section + QStringLiteral("\x1f#") + QString::number(n);
    auto it = m_texts.constFind(id);
    if (it != m_texts.cend())
        return *it;
    const QString t = LNG_GetStringName(section, static_cast<uint16_t>(n));
    m_texts.insert(id, t);
    return t;
}

QString VKPageTexts::ValueText(const TVKValue *p, uint16_t v, const QString &section)
{
    if (!p)
        return QString();
    // The parameter objects live as long as their recipe; the key is the object and the value.
    const quint64 id = (quint64(reinterpret_cast<quintptr>(p)) << 16) ^ v;
    auto it = m_values.constFind(id);
    if (it != m_values.cend())
        return *it;
    const QString t = p->Recipe ? p->GetDescription(v) : LNG_GetStringItem(section, p->NumPar.trimmed(), v);
    m_values.insert(id, t);
    return t;
}

void VKPageTexts::Clear()
{
    m_texts.clear();
    m_values.clear();
}

VKNameBinder::VKNameBinder(IVKBinderHost &host, Config config)
    : m_host(host), m_config(std::move(config)), m_context(std::make_unique<QObject>())
{
}

VKNameBinder::~VKNameBinder() = default;

bool VKNameBinder::ParseName(const QString &name, Kind *kind, int *n, QString *suffix, const QString &checkSuffixes)
{
    Config c;
    c.checkSuffixes = checkSuffixes;
    return ParseName(name, kind, n, suffix, c);
}

bool VKNameBinder::ParseName(const QString &name, Kind *kind, int *n, QString *suffix, const Config &config)
{
    // Read by hand rather than by a pattern: every control of every page passes here, and the
    // pattern engine would be loaded and compiled for what is a prefix, a number and a suffix.
    const bool hp = config.hpForms;
    const Qt::CaseSensitivity cs = hp && config.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    static const char *const plainPrefixes[] = {"SE", "CBPar", "ATxtPar", "lblValPar", "ChkBPar"};
    static const char *const hpPrefixes[] = {"SE", "CBPar", "ATxtParVal", "ATxtPar", "lbltxtPar", "lblValPar", "ChkBPar"};
    const QStringView whole(name);
    QStringView prefixView, digits, suffixView;
    bool matched = false;
    const auto tryPrefix = [&](const char *p) {
        const QLatin1StringView lp(p);
        if (!whole.startsWith(lp, cs))
            return false;
        QStringView rest = whole.mid(lp.size());
        // The number: "0" or digits without a leading zero.
        qsizetype len = 0;
        if (!rest.isEmpty() && rest.front() == u'0') {
            len = 1;
        } else {
            while (len < rest.size() && rest[len] >= u'0' && rest[len] <= u'9')
                ++len;
        }
        if (len == 0)
            return false;
        const QStringView sfx = rest.mid(len);
        if (hp) {
            if (!sfx.isEmpty() && sfx.compare(u"b", cs) != 0 && sfx.compare(u"_Bit0", cs) != 0)
                return false;
        } else if (sfx.size() > 1 || (sfx.size() == 1 && !(sfx.front() >= u'a' && sfx.front() <= u'z'))) {
            return false;
        }
        prefixView = whole.first(lp.size());
        digits = rest.first(len);
        suffixView = sfx;
        return true;
    };
    if (hp) {
        for (const char *p : hpPrefixes)
            if ((matched = tryPrefix(p)))
                break;
    } else {
        for (const char *p : plainPrefixes)
            if ((matched = tryPrefix(p)))
                break;
    }
    if (!matched)
        return false;
    const QString prefix = prefixView.toString().toLower();
    const QString sfx = hp ? suffixView.toString().toLower() : suffixView.toString();
    Kind k;
    if (prefix == u"se") {
        if (sfx.isEmpty())
            k = Kind::SE;
        else if (sfx == u"b")
            k = Kind::SEb;
        else
            return false;
    } else if (prefix == u"chkbpar") {
        if (hp) {
            if (sfx != u"_bit0")
                return false;
        } else if (!sfx.isEmpty() && !config.checkSuffixes.contains(sfx)) {
            return false;
        }
        k = Kind::ChkB;
    } else if (prefix == u"cbpar") {
        if (!sfx.isEmpty() && !(hp && sfx == u"b"))
            return false;
        k = Kind::CBPar;
    } else {
        // A second read-only edit of the same parameter ends in "b" (not in the HP scheme).
        if (!sfx.isEmpty() && !(!hp && prefix == u"atxtpar" && sfx == u"b"))
            return false;
        k = prefix == u"atxtpar"      ? Kind::ATxt
            : prefix == u"atxtparval" ? Kind::ATxtVal
            : prefix == u"lbltxtpar"  ? Kind::LblTxt
                                      : Kind::LblVal;
    }
    bool ok = false;
    const int num = digits.toInt(&ok);
    if (!ok)
        return false;
    if (kind)
        *kind = k;
    if (n)
        *n = num;
    if (suffix)
        *suffix = sfx;
    return true;
}

bool VKNameBinder::EditFlag(const QWidget *w) { return w && w->property("vkEditing").toBool(); }

QString VKNameBinder::labelText(int n) const
{
    const QString tab = m_host.BinderTabName();
    return m_config.hpForms ? LNG_GetStringName(tab, static_cast<uint16_t>(n)) : CaptionFor(tab, n, m_host.BinderParam(n));
}

bool VKNameBinder::spinEditing(const VKBoundSpinEdit *sp) const
{
    // An edit that ended (dropped, refused, failed) no longer holds the unit's value back.
    return m_config.editFlag ? EditFlag(sp) && VKWheelPolicy::Editing(sp) : m_host.IsEditing(sp);
}

QString VKNameBinder::withUnit(const TVKValue &p) const
{
    const QString t = p.UMReadText();
    const QString um = p.UM.trimmed();
    // Units that are no units ("-", "Sw", ".") are not shown.
    if (um.isEmpty() || um == u"-" || um == u"Sw" || um == u".")
        return t;
    return t + u' ' + um;
}

QString VKNameBinder::CaptionFor(const QString &tabName, int n, const TVKValue *p)
{
    QString caption = LNG_GetStringName(tabName, static_cast<uint16_t>(n));
    const QString um = p ? p->UM.trimmed() : QString();
    if (!um.isEmpty() && um != u"-" && um != u"Sw" && um != u".")
        caption += u'(' + um + u')';
    return caption;
}

void VKNameBinder::Bind(QWidget *root)
{
    m_entries.clear();
    m_byName.clear();
    m_context = std::make_unique<QObject>();   // drops the connections of an earlier binding
    m_texts.Clear();
    if (!root)
        return;
    QHash<const QWidget *, QLabel *> labels;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->buddy())
            labels.insert(l->buddy(), l);

    for (QWidget *w : root->findChildren<QWidget *>()) {
        Entry e;
        if (!ParseName(w->objectName(), &e.kind, &e.n, &e.suffix, m_config))
            continue;
        if (e.n > m_config.maxNumPar)
            continue;
        // The widget must be of the kind its name promises; anything else is left alone.
        const bool fits = (e.kind == Kind::SE || e.kind == Kind::SEb) ? qobject_cast<VKBoundSpinEdit *>(w) != nullptr
            : e.kind == Kind::CBPar                                    ? qobject_cast<VKBoundCombo *>(w) != nullptr
            : (e.kind == Kind::ATxt || e.kind == Kind::ATxtVal)        ? qobject_cast<QLineEdit *>(w) != nullptr
            : (e.kind == Kind::LblVal || e.kind == Kind::LblTxt)       ? qobject_cast<QLabel *>(w) != nullptr
                                                                       : qobject_cast<QCheckBox *>(w) != nullptr;
        if (!fits)
            continue;
        const QVariant tag = w->property("vkTag");
        const bool bit0 = e.kind == Kind::ChkB && m_config.hpForms;   // ChkBPar<n>_Bit0
        if (e.kind == Kind::ChkB && !tag.isValid() && !bit0)
            continue;   // a check box without its bit binds nothing
        e.tag = bit0 ? 0 : tag.isValid() ? tag.toInt() : e.n;
        e.name = w->objectName();
        e.widget = w;
        e.label = labels.value(w, nullptr);
        e.writer = writerOf(w, e.kind, m_config.hpForms);
        m_entries.append(e);
    }
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        if (a.n != b.n)
            return a.n < b.n;
        if (a.kind != b.kind)
            return kindOrder(a.kind) < kindOrder(b.kind);
        return a.suffix < b.suffix;
    });
    for (int i = 0; i < m_entries.size(); ++i) {
        m_byName.insert(m_config.ignoreCase ? m_entries[i].name.toLower() : m_entries[i].name, i);
        bindAtCreation(m_entries[i]);
        connectWriters(m_entries[i]);
    }
}

void VKNameBinder::bindAtCreation(Entry &e)
{
    const QString tab = m_host.BinderTabName();
    switch (e.kind) {
    case Kind::SE:
    case Kind::SEb: {
        auto *sp = static_cast<VKBoundSpinEdit *>(e.widget.data());
        TVKValue *p = m_host.BinderParam(e.n);
        if (m_config.spinLimits && e.kind == Kind::SE && p) {
            // The range the writer accepts: an editor offering more would take values it never writes.
            const int d = p->UMDecRead();
            const double scale = static_cast<double>(TVKValue::Pow10(d));
            QSignalBlocker b(sp);
            sp->setPrecision(d);
            sp->setRange(static_cast<double>(p->UMMin) / scale, static_cast<double>(p->UMMax) / scale);
            sp->setSingleStep(1.0 / scale);
        }
        if (e.label && !e.label->text().isEmpty())
            e.label->setText(labelText(e.n));
        if (m_config.hpForms && p && !spinEditing(sp)) {
            const double v = static_cast<double>(p->UMReadValue());
            sp->setValueQuiet(sp->isFloat() ? v : static_cast<double>(TVKValue::RoundHalfEven(v)));
        }
        break;
    }
    case Kind::CBPar: {
        auto *cb = static_cast<VKBoundCombo *>(e.widget.data());
        QSignalBlocker b(cb);
        cb->clear();
        if (TVKValue *p = m_host.BinderParam(e.tag))
            cb->addItems(LNG_GetStringItems(tab, p->NumPar));
        cb->setCurrentIndex(-1);   // no item until the unit's value comes
        if (e.label && !e.label->text().isEmpty())
            e.label->setText(labelText(e.n));
        break;
    }
    case Kind::ATxt:
    case Kind::ATxtVal:
        if (m_config.hpForms && e.kind == Kind::ATxt) {
            if (e.label && !e.label->text().isEmpty())
                e.label->setText(labelText(e.n));
        } else if (e.label) {
            // The unit beside a read-out belongs to the parameter, not to a reading: it stands
            // there from the start, so that the read-out keeps its width when the first value comes.
            if (const TVKValue *p = m_host.BinderParam(e.n))
                e.label->setText(p->UM.trimmed());
        }
        break;
    default:
        break;
    }
}

void VKNameBinder::connectWriters(const Entry &e)
{
    const QString name = e.name;
    auto entry = [this, name]() -> const Entry * { return Find(name); };
    switch (e.kind) {
    case Kind::SE:
    case Kind::SEb: {
        auto *sp = static_cast<VKBoundSpinEdit *>(e.widget.data());
        if (e.writer == Writer::None) {
            // It shows the unit's value and writes nothing: what the user puts in goes at once.
            QObject::connect(sp, &VKBoundSpinEdit::enterPressed, m_context.get(), [sp] { VKWheelPolicy::EndEdits(sp); });
            QObject::connect(sp, &VKBoundSpinEdit::arrowStep, m_context.get(), [sp] { VKWheelPolicy::EndEdits(sp); });
            QObject::connect(sp, &VKBoundSpinEdit::editExit, m_context.get(), [sp] { VKWheelPolicy::EndEdits(sp); });
            break;
        }
        if (m_config.editFlag) {
            QObject::connect(sp, &VKBoundSpinEdit::editEnter, m_context.get(), [sp] { sp->setProperty("vkEditing", true); });
            // Leaving always ends the edit, on line or not: else the editor would never be refreshed again.
            QObject::connect(sp, &VKBoundSpinEdit::editExit, m_context.get(), [sp] { sp->setProperty("vkEditing", false); });
        }
        if (m_config.hpForms)
            QObject::connect(sp, &VKBoundSpinEdit::keyPressed, m_context.get(), [this](int key) {
                // Arrow keys step the value: the arrow writer tells the user itself.
                if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown)
                    m_host.CheckOnline(1);
            });
        QObject::connect(sp, &VKBoundSpinEdit::enterPressed, m_context.get(), [this, entry] {
            if (const Entry *x = entry())
                SpinEnter(*x);
        });
        QObject::connect(sp, &VKBoundSpinEdit::arrowStep, m_context.get(), [this, entry] {
            if (const Entry *x = entry())
                SpinArrow(*x);
        });
        QObject::connect(sp, &VKBoundSpinEdit::editExit, m_context.get(), [this, entry] {
            if (const Entry *x = entry())
                SpinExit(*x);
        });
        break;
    }
    case Kind::CBPar:
        if (e.writer == Writer::None) {
            // A choice there changes nothing: the list goes back to the unit's item.
            auto *cb = static_cast<VKBoundCombo *>(e.widget.data());
            QObject::connect(cb, &QComboBox::activated, m_context.get(), [cb] { VKWheelPolicy::EndEdits(cb); });
            break;
        }
        QObject::connect(static_cast<VKBoundCombo *>(e.widget.data()), &QComboBox::activated, m_context.get(),
                         [this, entry](int index) {
                             if (const Entry *x = entry())
                                 ComboActivated(*x, index);
                         });
        break;
    case Kind::ChkB:
        if (e.writer == Writer::None) {
            // A click there changes nothing: the box shows the unit's bit again.
            QObject::connect(static_cast<QCheckBox *>(e.widget.data()), &QCheckBox::clicked, m_context.get(),
                             [this, entry] {
                                 if (const Entry *x = entry(); x && x->widget) {
                                     const QSignalBlocker b(x->widget);
                                     static_cast<QCheckBox *>(x->widget.data())
                                         ->setChecked((m_host.BinderImageWord(x->n) >> x->tag) & 1u);
                                 }
                             });
            break;
        }
        QObject::connect(static_cast<QCheckBox *>(e.widget.data()), &QCheckBox::clicked, m_context.get(),
                         [this, entry](bool checked) {
                             if (const Entry *x = entry())
                                 CheckClicked(*x, checked);
                         });
        break;
    default:
        break;
    }
}

const VKNameBinder::Entry *VKNameBinder::Find(const QString &name) const
{
    const auto it = m_byName.constFind(m_config.ignoreCase ? name.toLower() : name);
    return it == m_byName.cend() ? nullptr : &m_entries[*it];
}

QWidget *VKNameBinder::Widget(const QString &name) const
{
    const Entry *e = Find(name);
    return e ? e->widget.data() : nullptr;
}

void VKNameBinder::Refresh()
{
    for (const Entry &e : m_entries) {
        QWidget *w = e.widget.data();
        if (!w)
            continue;
        TVKValue *p = m_host.BinderParam(e.kind == Kind::CBPar ? e.tag : e.n);
        if (!p)
            continue;
        switch (e.kind) {
        case Kind::SE:
        case Kind::SEb: {
            auto *sp = static_cast<VKBoundSpinEdit *>(w);
            const int d = p->UMDecRead();
            // New decimals set the spin box's range again, which ends a held arrow's repeat: they
            // wait until the user's edit has ended.
            if (d != sp->precision() && !VKWheelPolicy::Editing(sp))
                sp->setPrecision(d);
            // The page's override comes last so that its decimals stand.
            if (e.kind == Kind::SE)
                m_host.OverrideSpin(e.name, sp);
            const double v = static_cast<double>(p->UMReadValue());
            const double shown = sp->isFloat() ? v : static_cast<double>(TVKValue::RoundHalfEven(v));
            // Kept as the unit's value whether shown or not: an edit that ends goes back to it.
            if (spinEditing(sp))
                VKWheelPolicy::KeepUnitValue(sp, shown);
            else
                VKWheelPolicy::ShowUnitValue(sp, shown);
            break;
        }
        case Kind::CBPar: {
            QString text;
            int index = -2;   // the item of the text the page shows
            if (!m_host.ComboShownText(e.n, &text)) {
                text = m_texts.ValueText(p, p->BinVal(), m_host.BinderTabName());
                index = LNG_GetIndexItem(m_host.BinderTabName(), p->NumPar, p->BinVal());
            }
            static_cast<VKBoundCombo *>(w)->setShownText(text, index);
            break;
        }
        case Kind::ATxt:
        case Kind::ATxtVal: {
            auto *ed = static_cast<QLineEdit *>(w);
            const bool unitInText = m_config.hpForms && e.kind == Kind::ATxt;
            const QString t = unitInText ? withUnit(*p) : p->UMReadText();
            if (ed->text() != t)
                ed->setText(t);
            const QString um = p->UM.trimmed();
            if (!unitInText && e.label && e.label->text() != um)
                e.label->setText(um);
            break;
        }
        case Kind::LblVal:
        case Kind::LblTxt: {
            auto *l = static_cast<QLabel *>(w);
            const QString t = (m_config.hpForms && e.kind == Kind::LblVal)
                ? withUnit(*p)
                : m_texts.ValueText(p, p->BinVal(), m_host.BinderTabName());
            if (l->text() != t)
                l->setText(t);
            break;
        }
        case Kind::ChkB: {
            auto *cb = static_cast<QCheckBox *>(w);
            if (m_host.IsEditing(cb))
                break;
            const bool on = (p->BinVal() >> e.tag) & 1u;
            if (cb->isChecked() != on) {
                QSignalBlocker b(cb);
                cb->setChecked(on);
            }
            break;
        }
        }
    }
}

bool VKNameBinder::SpinRaw(TVKValue &p, double v, uint16_t *raw)
{
    const long double scale = TVKValue::Pow10(p.UMDecRead());
    const long double lo = p.UMMin / scale, hi = p.UMMax / scale;
    const long double eps = 1e-9L * std::max<long double>(1.0L, std::fabs(hi));
    if (v < lo - eps || v > hi + eps)
        return false;
    // The word is worked out on a copy: the parameter keeps the unit's value until the unit has
    // taken the new one (a write that is refused or fails leaves nothing of it on the page).
    TVKValue word(p.Recipe);
    word.CopyVal(p);
    if (!word.UMWriteValue(v))
        return false;
    *raw = word.BinVal();
    return true;
}

namespace {
double shownSpinValue(const VKBoundSpinEdit *sp, const TVKValue &p)
{
    const double v = static_cast<double>(p.UMReadValue());
    return sp->isFloat() ? v : static_cast<double>(TVKValue::RoundHalfEven(v));
}
} // namespace

void VKNameBinder::RefuseSpin(VKBoundSpinEdit *sp, const TVKValue &p, const QString &lo, const QString &hi)
{
    sp->setValueQuiet(shownSpinValue(sp, p));
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_ValueRange")) + QStringLiteral(" <b>") + lo +
                  QStringLiteral(" .. ") + hi + QStringLiteral("</b>"),
              VKclAlarm, VKbtOk);
}

bool VKNameBinder::SpinWord(VKBoundSpinEdit *sp, TVKValue &p, int n, uint16_t *raw)
{
    // The unit's own slave address takes what every address box takes: its parameter may allow
    // up to 255, but 0 is the broadcast and above 247 is reserved, and a unit set there is lost.
    if (std::find(m_config.slaveAddressParams.begin(), m_config.slaveAddressParams.end(), n)
            != m_config.slaveAddressParams.end()
        && !VKSlaveAddress::Parse(QString::number(std::lround(sp->value())))) {
        const QString typed = sp->text();
        sp->setValueQuiet(shownSpinValue(sp, p));
        VKSlaveAddress::Refuse(typed);
        return false;
    }
    if (SpinRaw(p, sp->value(), raw))
        return true;
    if (m_config.hpForms)
        return false;   // kept as typed until left; the next tick shows the unit's value again
    const int d = p.UMDecRead();
    const long double scale = TVKValue::Pow10(d);
    RefuseSpin(sp, p, QString::number(double(p.UMMin / scale), 'f', d), QString::number(double(p.UMMax / scale), 'f', d));
    return false;
}

bool VKNameBinder::RescalePercent(VKBoundSpinEdit *sp, TVKValue &p, int *pct)
{
    *pct = static_cast<int>(std::lround(sp->value()));
    if (*pct >= 0 && *pct <= RescalePercentMax)
        return true;   // beyond it the word would pass 255
    RefuseSpin(sp, p, QStringLiteral("0"), QString::number(RescalePercentMax));
    return false;
}

void VKNameBinder::SpinEnter(const Entry &e)
{
    auto *sp = qobject_cast<VKBoundSpinEdit *>(e.widget.data());
    TVKValue *p = m_host.BinderParam(e.n);
    if (!sp || !p)
        return;
    uint16_t raw = 0;
    bool wrote = false;
    switch (e.writer) {
    case Writer::Xxx:
    case Writer::SetPoint:
        // HP: the key press has told the user already when off line.
        if ((wrote = m_host.CheckOnline(m_config.hpForms ? 0 : 1) && !fieldbusRefuses(e) && SpinWord(sp, *p, e.n, &raw)))
            m_host.PollWrite(e.n, raw);
        break;
    case Writer::Zero0x:
        if ((wrote = m_host.CheckOnline(0) && SpinWord(sp, *p, e.n, &raw)))
            m_host.PollWrite(e.n, raw);
        break;
    case Writer::Rescale: {
        int pct = 0;
        if ((wrote = !m_host.ChekWriteFromFieldBus() && !sp->textEmpty() && m_host.CheckOnline(0)
                     && RescalePercent(sp, *p, &pct)))
            m_host.PollWrite(e.n, static_cast<uint16_t>(pct * RescaleWordMax / RescalePercentMax));
        break;
    }
    default:
        return;
    }
    endIfNotWritten(sp, wrote);
}

void VKNameBinder::SpinArrow(const Entry &e)
{
    auto *sp = qobject_cast<VKBoundSpinEdit *>(e.widget.data());
    TVKValue *p = m_host.BinderParam(e.n);
    if (!sp || !p)
        return;
    uint16_t raw = 0;
    bool wrote = false;
    switch (e.writer) {
    case Writer::Xxx:
    case Writer::Zero0x:
    case Writer::SetPoint:
        if ((wrote = m_host.CheckOnline(1) && m_host.IsEditing(sp) && !fieldbusRefuses(e) && SpinWord(sp, *p, e.n, &raw)))
            m_host.PollWrite(e.n, raw);
        break;
    case Writer::Rescale: {
        int pct = 0;
        if ((wrote = m_host.IsEditing(sp) && !m_host.ChekWriteFromFieldBus() && !sp->textEmpty()
                     && m_host.CheckOnline(1) && RescalePercent(sp, *p, &pct)))
            m_host.PollWrite(e.n, static_cast<uint16_t>(pct * RescaleWordMax / RescalePercentMax));
        break;
    }
    default:
        return;
    }
    endIfNotWritten(sp, wrote);
}

void VKNameBinder::SpinExit(const Entry &e)
{
    auto *sp = qobject_cast<VKBoundSpinEdit *>(e.widget.data());
    TVKValue *p = m_host.BinderParam(e.n);
    if (!sp || !p)
        return;
    // Only an edit the user typed and has not committed yet is written on leaving: Enter or an
    // arrow already wrote it, passing through an editor writes nothing, and text left other than
    // by a move within the page was dropped before this.
    const bool pending = sp->editPending();
    sp->clearEditPending();
    if (!pending)
        return;
    uint16_t raw = 0;
    bool wrote = false;
    switch (e.writer) {
    case Writer::Xxx:
    case Writer::SetPoint:
        if (m_config.hpForms) {
            // HP: silent off line; the edited value is written whether or not it differs from the unit's.
            if ((wrote = m_host.CheckOnline(0) && !fieldbusRefuses(e) && SpinWord(sp, *p, e.n, &raw)))
                m_host.PollWrite(e.n, raw);
            break;
        }
        if (m_host.CheckOnline(0) && SpinWord(sp, *p, e.n, &raw)) {
            // The unit's own value again: nothing to write, and nothing refused either.
            if (m_host.BinderImageWord(e.n) == raw)
                return;
            if ((wrote = m_host.CheckOnline(1) && !fieldbusRefuses(e)))
                m_host.PollWriteAndDelay(e.n, raw, 100);
        }
        break;
    case Writer::Zero0x:
        if ((wrote = m_host.CheckOnline(0) && SpinWord(sp, *p, e.n, &raw)))
            m_host.PollWrite(e.n, raw);
        break;
    case Writer::Rescale:
        if (m_host.CheckOnline(0) && !m_host.ChekWriteFromFieldBus() && SpinWord(sp, *p, e.n, &raw)) {
            if (m_host.BinderImageWord(e.n) == raw)
                return;
            if ((wrote = m_host.CheckOnline(1)))
                m_host.PollWrite(e.n, raw);
        }
        break;
    default:
        return;
    }
    endIfNotWritten(sp, wrote);
}

bool VKNameBinder::fieldbusRefuses(const Entry &e)
{
    // The set point's one guard, as every other writer of the set point asks it (it says why).
    return e.writer == Writer::SetPoint && m_host.ChekWriteFromFieldBus();
}

void VKNameBinder::endIfNotWritten(VKBoundSpinEdit *sp, bool wrote)
{
    // Refused (off line, out of range, the set points on the fieldbus): the box shows the unit's
    // value, not what was typed.
    if (!wrote)
        VKWheelPolicy::EndEdits(sp);
}

void VKNameBinder::ComboActivated(const Entry &e, int index)
{
    // The parameter keeps the unit's value until the unit has taken the choice (the write's
    // read-back): a choice refused or failed leaves nothing of it on the page. The choice the
    // unit holds already writes nothing.
    if (e.writer == Writer::Force) {
        // No level asked, the write waited for; off line silent on the HP page, told elsewhere.
        TVKValue *p = m_host.BinderParam(e.tag);
        if (!m_host.CheckOnline(m_config.hpForms ? 0 : 1) || !p || index < 0)
            return;
        const uint16_t word = static_cast<uint16_t>(LNG_GetStringItemValue(m_host.BinderTabName(), p->NumPar, index));
        if (word != p->BinVal())
            m_host.ForceWrite(e.tag, word);
        return;
    }
    if (e.writer == Writer::Secure) {
        if (!m_host.TestLevel(1))
            return;
        m_host.RefreshComponentAccessLevel();
    }
    if (!m_host.CheckOnline(1))
        return;
    TVKValue *p = m_host.BinderParam(e.tag);
    if (!p || index < 0)
        return;
    const int v = LNG_GetStringItemValue(m_host.BinderTabName(), p->NumPar, index);
    const uint16_t word = static_cast<uint16_t>(v);
    if (word == p->BinVal() || !m_host.ThreadExists())
        return;
    if (e.writer == Writer::Secure || e.writer == Writer::Force)
        m_host.ForceWrite(e.tag, word);
    else
        m_host.PollWrite(e.tag, word);
}

void VKNameBinder::CheckClicked(const Entry &e, bool checked)
{
    auto *cb = qobject_cast<QCheckBox *>(e.widget.data());
    if (!cb)
        return;
    if (!m_host.CheckOnline(m_config.hpForms ? 0 : 1)) {
        // Nothing was written: the box shows the unit's bit again.
        QSignalBlocker b(cb);
        cb->setChecked((m_host.BinderImageWord(e.n) >> e.tag) & 1u);
        return;
    }
    uint16_t w = m_host.BinderImageWord(e.n);
    w = checked ? static_cast<uint16_t>(w | (1u << e.tag)) : static_cast<uint16_t>(w & ~(1u << e.tag));
    m_host.ForceWrite(e.n, w);
}
