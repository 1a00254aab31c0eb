#pragma once
// Behaviour of the set-value dialog: edits a working copy of one parameter, so the caller's value
// is never touched; the caller reads the result back raw or in engineering units. A number is
// turned with a wheel or stepped with a spinner inside its raw limits; a list parameter ("Sw")
// picks one of its named positions, whose index becomes the raw value.
#include "TVKValue.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TVKRecipes;

class TVKSetValueModel
{
public:
    enum class Panel { Number, Switch };

    // Language section of the list positions and parameter names.
    static constexpr const char *TextSection = "EXPERTSV3PH";

    // Texts by (section, key); "-" for a missing key. Defaults to the language lookups.
    using TextLookup = std::function<QString(const QString &section, const QString &key)>;
    explicit TVKSetValueModel(TextLookup texts = {});
    void SetTextLookup(TextLookup texts) { m_texts = std::move(texts); }

    // Prepares the working copy from v: caption, panel, wheel range, scale labels or the list of
    // positions. Marks r changed (when given), whatever the user does next.
    void Init(const QString &title, const TVKValue &v, TVKRecipes *r);

    // User actions.
    void WheelChanged(int position);
    void SpinUp();
    void SpinDown();
    void OptionClicked(int index);
    // Cancel puts the starting value back into the working copy.
    void Cancel();

    // Engineering value (live raw value scaled) and raw value of the working copy.
    long double VKGetValue() const { return Val.UMReadValue(); }
    uint16_t VKGetBunValue() const { return Val.BinVal(); }

    // What the dialog shows.
    Panel panel() const { return m_panel; }
    QString caption() const { return m_caption; }
    int wheelMin() const { return m_wheelMin; }
    int wheelMax() const { return m_wheelMax; }
    int wheelPosition() const { return Val.BinVal(); }
    int textPrecision() const { return m_precision; }
    QString txtVal() const { return m_txtVal; }
    QString lblMin() const { return m_lblMin; }
    QString lblHalf() const { return m_lblHalf; }
    QString lblMax() const { return m_lblMax; }
    QString lblUM() const { return m_lblUM; }
    QString memName() const { return m_memName; }
    QStringList options() const { return m_options; }
    // Selected position, -1 when the list is empty.
    int selectedOption() const { return m_selected; }

    // Number formats of the scale labels: "#,0.0"/"#,#.0" with one decimal, "#,0"/"#,#" without.
    // A format without a mandatory integer digit writes no "0" before the separator (".5", and
    // "" for zero without decimals).
    static QString FormatScale(long double v, bool oneDecimal, bool leadingZero);

    TVKValue Val;                      // the working copy
    std::unique_ptr<TVKValue> oldVal;  // the caller's value as the dialog opened

private:
    QString text(const QString &section, const QString &key) const;
    void refreshText();

    TextLookup m_texts;
    Panel m_panel = Panel::Number;
    QString m_caption;
    int m_wheelMin = 0;
    int m_wheelMax = 0;
    int m_precision = 0;
    QString m_txtVal;
    QString m_lblMin, m_lblHalf, m_lblMax, m_lblUM;
    QString m_memName;
    QStringList m_options;
    int m_selected = -1;
};
