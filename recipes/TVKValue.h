#pragma once
// One device parameter of a recipe: the raw 16-bit words exchanged with the unit (live, recipe,
// temporary), its raw default and limits, and the scale that turns raw words into engineering
// values and texts. Every raw<->engineering conversion of the program lives here.
//
// Threads: a polling thread writes the live value through SetBinVal (or the atomics directly)
// while the GUI thread reads it; fBinVal, Changed and the averaging buffer pointer are therefore
// atomic. Everything else belongs to the GUI thread.
#include <QString>
#include <atomic>
#include <cstdint>

class TVKRecipes;
class TVKValueBuff;

class TVKValue
{
public:
    explicit TVKValue(TVKRecipes *owner = nullptr);
    ~TVKValue();
    TVKValue(const TVKValue &) = delete;
    TVKValue &operator=(const TVKValue &) = delete;

    // Describes the parameter; the default becomes the live and the recipe value, Changed ends false.
    void VKInit(const QString &n, uint16_t v1Def, uint16_t v2Min, uint16_t v3Max, long double v4UMMin,
                long double v5UMMax, const QString &s, uint16_t v6Dec, bool v7ReadOnly, bool v8Show,
                uint16_t g1Grp, bool enab);

    // Live value. An equal value changes nothing; a new one is stored, marks Changed and feeds the
    // running average. Safe from a polling thread.
    void SetBinVal(uint16_t v);
    uint16_t BinVal() const { return fBinVal.load(); }
    bool IsChanged() const { return Changed.load(); }
    void SetChanged(bool c) { Changed.store(c); }

    // Effective decimals of the live and of the recipe value (0..3).
    uint16_t UMDecRead() const;
    uint16_t RecUMDecRead() const;
    uint16_t UMDec() const { return UMDecRead(); }
    uint16_t RecUMDec() const { return RecUMDecRead(); }
    uint16_t UMDecReal() const { return fUMDec; }
    void SetUMDecReal(uint16_t d) { fUMDec = d; }

    // Engineering values of the live and recipe raw words.
    long double UMReadValue() const;
    long double UMReadRecValue() const;
    int32_t UMReadValueInt() const;
    int32_t RecUMReadValueInt() const;
    // The same as texts with their decimals and the locale's decimal separator.
    QString UMReadText() const;
    QString UMReadRecText() const;

    // Engineering value into the live value (through SetBinVal) or into RecBinVal. 1 accepted;
    // 0 refused with the range message (red), value left as it was.
    uint16_t UMWriteValue(long double v);
    uint16_t UMWriteRecValue(long double v);
    // Engineering value typed as text into the live value, truncated, no decimals applied.
    uint16_t UMWriteText(const QString &t);

    void UMIncr();
    void UMDecr();

    // Copies the description and the live value of v; keeps Show, Def, RecBinVal, TmpBinVal, Recipe.
    void CopyVal(const TVKValue &v);
    // Switches the 10-sample running average on (creating it once) or off.
    void fAvgEnab(bool s);
    bool AvgEnable() const { return AvgVal.load() != nullptr; }
    TVKValueBuff *GetAvgVal() const { return AvgVal.load(); }
    // Name of list position v of a "Sw" parameter, from the owner's TabName section.
    QString GetDescription(uint16_t v) const;

    bool IsSwitch() const { return UM.trimmed() == QLatin1String("Sw"); }
    // The raw word as the engineering side reads it: signed when the scale goes below zero.
    long double RawAsNumber(uint16_t w) const;

    // Helpers shared with the grids and editors.
    static long double Pow10(uint16_t d);
    static long double RoundHalfEven(long double x);
    // Number with exactly d decimals and the locale's separator, no group separators.
    static QString FormatDec(long double v, uint16_t d);
    // Shortest general form (up to 15 significant digits) with the locale's separator.
    static QString FormatGeneral(long double v);
    // The range message ("MSG" "REC_ValueRange", %1 the minimum, %2 the maximum) and the message
    // of a number with more decimals than its parameter takes ("REC_ValueStep", %1 the step), from
    // the language tables in the chosen language.
    static QString RangeMessage(long double lo, long double hi);
    static QString StepMessage(long double step);

    // Fields in the order the program has always described them.
    uint16_t fUMDec = 0;
    std::atomic<TVKValueBuff *> AvgVal{nullptr};
    TVKRecipes *Recipe = nullptr;
    bool Show = false;
    bool Enabled = false;
    bool ReadOnly = false;
    QString Name;
    QString NumPar;
    std::atomic<bool> Changed{false};
    std::atomic<uint16_t> fBinVal{0};
    uint16_t Def = 0;
    uint16_t Max = 0;
    uint16_t Min = 0;
    long double UMMax = 0;
    long double UMMin = 0;
    QString UM;
    uint16_t Grp = 0;
    uint16_t TmpBinVal = 0;
    uint16_t RecBinVal = 0;

private:
    long double engValue(uint16_t w, uint16_t dScaled, uint16_t dPlain) const;
    bool inEngRange(long double v, uint16_t d) const;
    uint16_t toRaw(long double v, uint16_t d, bool oneToOne, uint16_t *raw) const;
    uint16_t decFromRef(bool recipeSide) const;
};
