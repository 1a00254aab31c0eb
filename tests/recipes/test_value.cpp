/*
 * Checks how TVKValue turns its stored 16-bit words into engineering values and texts and back,
 * for the live word (BinVal) and the recipe word (RecBinVal), along with stepping, copying, change
 * marking and refusal messages. Nearly every test builds a TVKRecipesSV3PH through Rec, takes
 * parameter 10 or a neighbour, and sets its scale through the scale helper before reading or
 * writing. MsgCapture installs a responder that records each message box and answers OK, and
 * LocaleGuard swaps the default QLocale. Both undo their change in their destructors, so each must
 * live for the whole block that depends on it. Readings and writes are checked from both the live
 * and the recipe side wherever the value offers both.
 */
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKValueBuff.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Captures every message box and answers OK.
struct MsgCapture
{
    // Boxes in the order they were shown; the refusal tests check the count, then the text, colour
    // and kind of the first one.
    std::vector<VKMsgShown> shown;
    MsgCapture()
    {
        // The lambda keeps this, so the capture must outlive every write that can refuse; the
        // destructor clears the responder again.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.push_back(m);
            return VKResOk;
        });
    }
    ~MsgCapture() { TVKMsg::setResponder(nullptr); }
};

struct LocaleGuard
{
    // This member is default-constructed before the constructor body runs, so it holds the default
    // locale in force before setDefault, and the destructor puts that locale back.
    QLocale saved;
    explicit LocaleGuard(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

// A small table-driven recipe with blank parameters 0..MaxNumPar.
struct Rec
{
    TVKRecipesSV3PH r;
    explicit Rec(uint16_t maxNumPar = 50)
    {
        r.MaxNumPar = maxNumPar;
        // One more than MaxNumPar, so indices 0 to MaxNumPar all exist; Rec(50) has 51 parameters,
        // which lets p(50) serve as a reference target.
        r.SizeParams(maxNumPar + 1);
    }
    TVKValue &p(int n) { return *r.Params[n]; }
};

void scale(TVKValue &v, uint16_t max, long double umMax, long double umMin, uint16_t dec, uint16_t min = 0)
{
    // By the checks in InitAndCreationState, the tenth argument sets Show and the eleventh sets
    // Grp, so here the default is 0, the value is shown and the group is 1; dec is either a
    // decimal count or, as in DecimalsByReference, the index of the parameter whose word picks the
    // count.
    v.VKInit("010", 0, min, max, umMin, umMax, "V", dec, false, true, 1, true);
}
}

// One row per reading: the scale, the raw word, the expected real value, its rounded integer and
// its text; a null text skips the text checks.
struct ReadCase
{
    uint16_t max;
    long double umMax, umMin;
    uint16_t dec, raw;
    long double eng;
    int32_t engInt;
    const char *text;
};

TEST(ValueConversion, RawToEngineering)
{
    LocaleGuard c(QLocale::c());
    // Worked row one: 52 x 100 / 255 = 20.39..., integer 20. Signed rows read the word as two's
    // complement when UMMin is negative, so 65531 is -5, or -0.5 with one decimal, whose integer
    // rounds half to even to 0; with UMMin 0 the same word reads 65531.
    const ReadCase cases[] = {
        {255, 100, 0, 0, 52, 5200.0L / 255, 20, "20"},         // percentage in a byte
        {255, 100, 0, 0, 255, 100, 100, "100"},
        {255, 2550, 0, 0, 2, 20, 20, "20"},                    // steps of 10
        {100, 100, 0, 1, 30, 3.0L, 3, "3.0"},                  // one decimal, one to one
        {1000, 1000, 0, 2, 314, 3.14L, 3, "3.14"},             // two decimals
        {100, 100, 0, 2, 5, 0.05L, 0, "0.05"},
        {10, 25, 0, 0, 1, 2.5L, 2, nullptr},                   // int: tie to even (down)
        {10, 25, 0, 0, 3, 7.5L, 8, nullptr},                   // int: tie to even (up)
        {0, 0, 0, 2, 1234, 12.34L, 12, "12.34"},               // zero maximum and scale
        {0, 5, 0, 0, 1234, 1.0L, 1, "1"},                      // zero maximum, scale set
        {65535, 65535, -100, 0, 65531, -5, -5, "-5"},          // signed scale
        {65535, 65535, -1000, 1, 65531, -0.5L, 0, "-0.5"},     // signed with a decimal
        {65535, 65535, 0, 0, 65531, 65531, 65531, "65531"},    // unsigned scale reads unsigned
    };
    for (const ReadCase &k : cases) {
        SCOPED_TRACE(testing::Message() << "max " << k.max << " umMax " << double(k.umMax) << " dec " << k.dec
                                        << " raw " << k.raw);
        // A fresh recipe per row, so no word or scale is left over from the row before.
        Rec rec;
        TVKValue &v = rec.p(10);
        scale(v, k.max, k.umMax, k.umMin, k.dec);
        v.SetBinVal(k.raw);
        // Both words hold the same raw value, so each live reader and its recipe counterpart share
        // one expectation.
        v.RecBinVal = k.raw;
        EXPECT_NEAR(double(v.UMReadValue()), double(k.eng), 1e-12);
        EXPECT_NEAR(double(v.UMReadRecValue()), double(k.eng), 1e-12);
        EXPECT_EQ(v.UMReadValueInt(), k.engInt);
        EXPECT_EQ(v.RecUMReadValueInt(), k.engInt);
        if (k.text) {
            EXPECT_EQ(v.UMReadText(), QString::fromLatin1(k.text));
            EXPECT_EQ(v.UMReadRecText(), QString::fromLatin1(k.text));
        }
    }
}

// One row per write: the scale, the engineering value written, and either the raw word expected or
// the refusal text; raw is unused for refused rows.
struct WriteCase
{
    uint16_t max;
    long double umMax, umMin;
    uint16_t dec;
    double value;
    uint16_t raw;          // expected raw when accepted
    const char *refusal;   // expected message when refused
};

TEST(ValueConversion, EngineeringToRawAndRefusals)
{
    LocaleGuard c(QLocale::c());
    // Worked rows: 2.5 with one decimal on a one-to-one scale of 100 stores 25; Min 3 with one
    // decimal is 0.3 in engineering units, so 0.3 is accepted and 0.2 refused. The range text
    // shows the limits with the decimals applied, so Max 100 with one decimal reads 10.
    const WriteCase cases[] = {
        {255, 100, 0, 0, 20, 52, nullptr},      // 51.0 + 0.5 -> 52 (tie to even)
        {255, 100, 0, 0, 50, 128, nullptr},     // 127.5 + 0.5 -> 128
        {255, 100, 0, 0, 100, 255, nullptr},    // at Max: no half step
        {255, 100, 0, 0, 0, 0, nullptr},        // 0.5 -> 0 (tie to even)
        {100, 100, 0, 1, 2.5, 25, nullptr},
        {100, 100, 0, 1, 0.25, 2, nullptr},     // 2.5 -> 2
        {100, 100, 0, 1, 0.75, 8, nullptr},     // 7.5 -> 8
        {100, 100, 0, 1, 10.0, 100, nullptr},   // upper limit in engineering units
        {100, 100, 3, 1, 0.3, 3, nullptr},      // lower limit typed as the user sees it
        {1000, 1000, 0, 2, 3.14, 314, nullptr},
        {1000, 1000, 0, 2, 10.0, 1000, nullptr},
        {65535, 65535, -100, 0, -5, 65531, nullptr},   // two's complement
        {65535, 65535, -100, 0, -100, 65436, nullptr},
        {100, 100, 0, 1, 12.25, 0, "Must be between 0 and 10"},   // limits carry the decimals
        {100, 100, 0, 1, 10.01, 0, "Must be between 0 and 10"},
        {100, 100, 3, 1, 0.2, 0, "Must be between 0.3 and 10"},
        {100, 100, 0, 0, 150, 0, "Must be between 0 and 100"},
        {1000, 1000, 0, 2, 10.01, 0, "Must be between 0 and 10"},
        {65535, 65535, -100, 0, -101, 0, "Must be between -100 and 65535"},
        {0, 0, 0, 0, 0, 0, "Must be between 0 and 0"},              // zero scale: no division
    };
    for (const WriteCase &k : cases) {
        SCOPED_TRACE(testing::Message() << "max " << k.max << " umMax " << double(k.umMax) << " dec " << k.dec
                                        << " value " << k.value);
        // Each row runs through the live writer and then the recipe writer, with a fresh capture
        // and a fresh recipe each time.
        for (bool recipeSide : {false, true}) {
            MsgCapture msgs;
            Rec rec;
            TVKValue &v = rec.p(10);
            scale(v, k.max, k.umMax, k.umMin, k.dec);
            v.SetBinVal(77);
            v.RecBinVal = 77;
            // Both words start at 77 with the changed flag cleared, so the checks can see that a
            // refused write leaves both the word and the flag alone.
            v.SetChanged(false);
            const uint16_t ok = recipeSide ? v.UMWriteRecValue(k.value) : v.UMWriteValue(k.value);
            const uint16_t got = recipeSide ? v.RecBinVal : v.BinVal();
            if (k.refusal) {
                EXPECT_EQ(ok, 0);
                EXPECT_EQ(got, 77);
                EXPECT_FALSE(v.IsChanged());
                ASSERT_EQ(msgs.shown.size(), 1u);
                EXPECT_EQ(msgs.shown[0].text, QString::fromLatin1(k.refusal));
                EXPECT_EQ(msgs.shown[0].colour, VKclAlarm);
                EXPECT_EQ(msgs.shown[0].kind, VKbtOk);
            } else {
                EXPECT_EQ(ok, 1);
                EXPECT_EQ(got, k.raw);
                EXPECT_TRUE(msgs.shown.empty());
                // Only the live writer marks the value changed.
                EXPECT_EQ(v.IsChanged(), !recipeSide && k.raw != 77);
            }
        }
    }
}

TEST(ValueConversion, WritersTestTheOneToOneScaleDifferently)
{
    // UMMax 100.25 rounds to Max 100: the live writer takes the scale as one to one (no half
    // step), the recipe writer compares the floats and adds the half step.
    Rec rec;
    TVKValue &v = rec.p(10);
    // 50.2 x 100 / 100.25 = 50.07 raw units, the e of the comments below.
    scale(v, 100, 100.25L, 0, 0);
    ASSERT_EQ(v.UMWriteValue(50.2), 1);      // e = 50.07 -> 50
    EXPECT_EQ(v.BinVal(), 50);
    ASSERT_EQ(v.UMWriteRecValue(50.2), 1);   // e = 50.07 + 0.5 -> 51
    EXPECT_EQ(v.RecBinVal, 51);
}

TEST(ValueConversion, DecimalsByReference)
{
    LocaleGuard c(QLocale::c());
    Rec rec(50);
    TVKValue &v = rec.p(10);
    // The dec argument 40 makes the word of parameter 40 choose the decimal count.
    scale(v, 10000, 10000, 0, 40);
    v.SetBinVal(1234);
    v.RecBinVal = 1234;
    TVKValue &ref = rec.p(40);

    // Each row gives the word put in parameter 40, the decimal count expected and the text for the
    // raw 1234; words 4 and 5 give no decimals.
    const struct { uint16_t refVal, dec; const char *text; } live[] = {
        {0, 0, "1234"}, {1, 1, "123.4"}, {2, 2, "12.34"}, {3, 3, "1.234"}, {4, 0, "1234"}, {5, 0, "1234"}};
    for (const auto &k : live) {
        SCOPED_TRACE(k.refVal);
        ref.SetBinVal(k.refVal);
        ref.RecBinVal = k.refVal;
        EXPECT_EQ(v.UMDecRead(), k.dec);
        EXPECT_EQ(v.UMReadText(), QString::fromLatin1(k.text));
        // The recipe side follows the same mapping on the recipe value.
        EXPECT_EQ(v.RecUMDecRead(), k.dec);
        EXPECT_EQ(v.UMReadRecText(), QString::fromLatin1(k.text));
    }

    // Live and recipe sides read their own word of the referenced parameter.
    ref.SetBinVal(2);
    ref.RecBinVal = 0;
    EXPECT_EQ(v.UMDecRead(), 2);
    EXPECT_EQ(v.RecUMDecRead(), 0);
    // With two live decimals 1.5 becomes 150, while the recipe side reads 0 decimals from the
    // RecBinVal of parameter 40 and so stores 1.5 rounded to 2.
    ASSERT_EQ(v.UMWriteValue(1.5), 1);
    EXPECT_EQ(v.BinVal(), 150);
    ASSERT_EQ(v.UMWriteRecValue(1.5), 1);
    EXPECT_EQ(v.RecBinVal, 2);   // no decimals on the recipe side: 1.5 -> 2 (tie to even)
}

TEST(ValueConversion, DecimalsReferenceAtOrBeyondMaxNumParGivesNone)
{
    Rec rec(50);
    TVKValue &v = rec.p(10);
    // Parameter 50 exists and holds 2, yet an index equal to MaxNumPar already gives no decimals,
    // as do larger indices up to 60000.
    rec.p(50).SetBinVal(2);
    for (uint16_t dec : {uint16_t(50), uint16_t(51), uint16_t(60000)}) {
        scale(v, 100, 100, 0, dec);
        EXPECT_EQ(v.UMDecRead(), 0) << dec;
        EXPECT_EQ(v.RecUMDecRead(), 0) << dec;
    }
    TVKValue loose;   // no owning recipe
    loose.fUMDec = 7;
    EXPECT_EQ(loose.UMDecRead(), 0);
}

TEST(ValueConversion, TextsUseTheLocaleDecimalSeparator)
{
    LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
    MsgCapture msgs;
    Rec rec;
    TVKValue &v = rec.p(10);
    scale(v, 105, 105, 0, 1);
    v.SetBinVal(30);
    EXPECT_EQ(v.UMReadText(), "3,0");
    v.SetBinVal(12345 % 106);   // 49 -> 4,9
    EXPECT_EQ(v.UMReadText(), "4,9");
    EXPECT_EQ(v.UMWriteValue(11), 0);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Must be between 0 and 10,5");

    // No group separators even for large numbers.
    TVKValue &big = rec.p(11);
    scale(big, 65535, 65535, 0, 0);
    big.SetBinVal(12345);
    EXPECT_EQ(big.UMReadText(), "12345");
}

TEST(ValueConversion, WriteTextTruncatesWithoutDecimals)
{
    LocaleGuard c(QLocale::c());
    MsgCapture msgs;
    Rec rec;
    TVKValue &v = rec.p(10);
    scale(v, 255, 100, 0, 0);
    v.SetBinVal(9);
    // Empty and blank texts are refused without any message box, and the word stays at 9.
    EXPECT_EQ(v.UMWriteText(""), 0);
    EXPECT_EQ(v.UMWriteText("   "), 0);
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(v.BinVal(), 9);

    // 50 x 255 / 100 = 127.5, which truncates to 127, whereas UMWriteValue(50) stores 128.
    ASSERT_EQ(v.UMWriteText("50"), 1);   // 127.5 truncated, no half step
    EXPECT_EQ(v.BinVal(), 127);

    // A text that is not a number also shows a box, since two boxes are counted after this write
    // and the range refusal.
    EXPECT_EQ(v.UMWriteText("abc"), 0);   // not a number: refused, unchanged
    EXPECT_EQ(v.UMWriteText("101"), 0);
    EXPECT_EQ(v.BinVal(), 127);
    ASSERT_EQ(msgs.shown.size(), 2u);
    EXPECT_EQ(msgs.shown[1].text, "Must be between 0 and 100");

    // The text has no decimals applied, so its range is the stored one.
    TVKValue &d1 = rec.p(11);
    scale(d1, 100, 100, 0, 1);
    ASSERT_EQ(d1.UMWriteText("55"), 1);
    EXPECT_EQ(d1.BinVal(), 55);

    TVKValue &neg = rec.p(12);
    scale(neg, 65535, 65535, -100, 0);
    // -5.9 truncates toward zero to -5, which is stored as the two's complement word 65531.
    ASSERT_EQ(neg.UMWriteText("-5.9"), 1);
    EXPECT_EQ(neg.BinVal(), 65531);
}

TEST(ValueConversion, WriteTextReadsTheLocaleFormat)
{
    LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
    Rec rec;
    TVKValue &v = rec.p(10);
    scale(v, 1000, 1000, 0, 0);
    ASSERT_EQ(v.UMWriteText("12,9"), 1);
    EXPECT_EQ(v.BinVal(), 12);
}

TEST(Value, SetBinValMarksChangesAndFeedsTheAverage)
{
    Rec rec;
    TVKValue &v = rec.p(10);
    scale(v, 1000, 1000, 0, 0);
    EXPECT_FALSE(v.IsChanged());
    EXPECT_FALSE(v.AvgEnable());
    v.fAvgEnab(true);
    ASSERT_TRUE(v.AvgEnable());
    TVKValueBuff *avg = v.GetAvgVal();

    v.SetBinVal(0);   // equal to the default: nothing
    EXPECT_FALSE(v.IsChanged());
    EXPECT_EQ(avg->Count(), 0u);

    v.SetBinVal(10);
    v.SetBinVal(20);
    v.SetBinVal(20);   // equal again: no second sample
    EXPECT_TRUE(v.IsChanged());
    EXPECT_EQ(avg->Count(), 2u);
    // The two samples, 10 and 20, average to 15; the repeated 20 added no sample.
    EXPECT_EQ(avg->Average(), 15);

    v.fAvgEnab(false);   // the same buffer, filter off
    EXPECT_EQ(v.GetAvgVal(), avg);
    // With the filter off, the same buffer reports 20, the last value set, rather than the mean.
    EXPECT_EQ(avg->Average(), 20);
}

TEST(Value, InitAndCreationState)
{
    TVKValue fresh;
    EXPECT_EQ(fresh.Name, QString(50, ' '));
    EXPECT_EQ(fresh.NumPar, QString(5, ' '));
    EXPECT_EQ(fresh.UM, QString(20, ' '));
    EXPECT_FALSE(fresh.Enabled || fresh.Show || fresh.ReadOnly || fresh.IsChanged());

    Rec rec;
    TVKValue &v = rec.p(3);
    // Def 40 also fills both words, and NumPar and UM are padded to their widths.
    v.VKInit("7", 40, 10, 90, -5, 900, "Sw", 1, true, false, 150, true);
    EXPECT_EQ(v.NumPar, "7    ");
    EXPECT_EQ(v.UM, QString("Sw").leftJustified(20));
    EXPECT_TRUE(v.IsSwitch());
    EXPECT_EQ(v.Def, 40);
    EXPECT_EQ(v.BinVal(), 40);
    EXPECT_EQ(v.RecBinVal, 40);
    EXPECT_FALSE(v.IsChanged());   // cleared last
    EXPECT_EQ(v.Min, 10);
    EXPECT_EQ(v.Max, 90);
    EXPECT_EQ(v.Grp, 150);
    EXPECT_TRUE(v.ReadOnly);
    EXPECT_FALSE(v.Show);
    EXPECT_TRUE(v.Enabled);
    EXPECT_EQ(v.UMDecReal(), 1);
}

TEST(Value, StepsStopAtTheLimits)
{
    Rec rec;
    TVKValue &v = rec.p(10);
    // Min 2 and Max 5: a step leaves the value where it is when it already sits on a limit, and
    // reaches a limit that is one step away.
    scale(v, 5, 5, 0, 0, 2);
    v.SetBinVal(5);
    v.UMIncr();
    EXPECT_EQ(v.BinVal(), 5);
    v.UMDecr();
    EXPECT_EQ(v.BinVal(), 4);
    v.SetBinVal(2);
    v.UMDecr();
    EXPECT_EQ(v.BinVal(), 2);
    // One step from next to a limit reaches it.
    v.SetBinVal(4);
    v.UMIncr();
    EXPECT_EQ(v.BinVal(), 5);
    v.SetBinVal(3);
    v.UMDecr();
    EXPECT_EQ(v.BinVal(), 2);

    TVKValue &z = rec.p(11);
    scale(z, 10, 10, 0, 0, 0);
    z.UMDecr();   // 0 never steps down to 65535
    EXPECT_EQ(z.BinVal(), 0);
}

TEST(Value, CopyValTakesTheDescriptionAndLiveValueOnly)
{
    Rec rec;
    TVKValue &src = rec.p(10);
    src.VKInit("123", 5, 1, 200, -10, 2000, "Amp", 2, true, false, 77, true);
    src.SetBinVal(150);
    src.Name = "Current";
    TVKValue &dst = rec.p(11);
    dst.VKInit("001", 9, 0, 10, 0, 10, "V", 0, false, true, 3, false);
    dst.RecBinVal = 8;
    dst.TmpBinVal = 6;
    dst.CopyVal(src);
    EXPECT_EQ(dst.NumPar, src.NumPar);
    EXPECT_EQ(dst.Grp, 77);
    EXPECT_TRUE(dst.Enabled);
    EXPECT_TRUE(dst.ReadOnly);
    EXPECT_EQ(dst.Name, "Current");
    EXPECT_EQ(dst.BinVal(), 150);
    EXPECT_TRUE(dst.IsChanged());
    EXPECT_EQ(dst.Max, 200);
    EXPECT_EQ(dst.Min, 1);
    EXPECT_EQ(double(dst.UMMax), 2000.0);
    EXPECT_EQ(double(dst.UMMin), -10.0);
    EXPECT_EQ(dst.UMDecReal(), 2);
    EXPECT_EQ(dst.UM, src.UM);
    // Kept: Show, Def, RecBinVal, TmpBinVal, owner.
    EXPECT_TRUE(dst.Show);
    EXPECT_EQ(dst.Def, 9);
    EXPECT_EQ(dst.RecBinVal, 8);
    EXPECT_EQ(dst.TmpBinVal, 6);
    EXPECT_EQ(dst.Recipe, &rec.r);
}

TEST(Value, RoundHalfEven)
{
    // Halves go to the even neighbour for both signs, so 2.5 goes to 2 and -2.5 to -2; any value
    // off the half rounds to the nearest integer.
    const struct { long double in, out; } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-3.2L, -3}};
    for (const auto &k : cases)
        EXPECT_EQ(double(TVKValue::RoundHalfEven(k.in)), double(k.out)) << double(k.in);
}

// A new parameter's texts are blank at the table's widths (50, 5 and 20 characters); the blanks
// of all parameters are one text until one of them is set.
TEST(Value, NewParametersShareTheirBlankTexts)
{
    Rec rec(3);
    for (int n : {0, 3}) {
        EXPECT_EQ(rec.p(n).Name, QString(50, QLatin1Char(' '))) << n;
        EXPECT_EQ(rec.p(n).NumPar, QString(5, QLatin1Char(' '))) << n;
        EXPECT_EQ(rec.p(n).UM, QString(20, QLatin1Char(' '))) << n;
    }
    // Equal constData pointers show that the blanks of different parameters share one buffer.
    EXPECT_EQ(rec.p(0).Name.constData(), rec.p(3).Name.constData());
    EXPECT_EQ(rec.p(0).NumPar.constData(), rec.p(3).NumPar.constData());
    EXPECT_EQ(rec.p(0).UM.constData(), rec.p(3).UM.constData());
    // Writing through the non-const accessors gives p(0) its own copy, so p(3) and a new TVKValue
    // keep their blanks.
    rec.p(0).Name[0] = QLatin1Char('P');
    rec.p(0).UM.replace(0, 1, QStringLiteral("%"));
    EXPECT_EQ(rec.p(3).Name, QString(50, QLatin1Char(' ')));
    EXPECT_EQ(rec.p(3).UM, QString(20, QLatin1Char(' ')));
    EXPECT_EQ(TVKValue().Name, QString(50, QLatin1Char(' ')));
}

// The refusals speak the window's language: the texts come from the language tables in the chosen
// language. A table without them gives the English wording, never the Italian one.
TEST(ValueConversion, RefusalsSpeakTheChosenLanguage)
{
    LocaleGuard c(QLocale::c());
    QVector<TLNGRecord> rows;
    QString error;
    // Reads the language rows holding the range and step texts from the data directory; if reading
    // fails, the reader's error text is printed.
    ASSERT_TRUE(lngcsv::ReadFile(QDir(QStringLiteral(AMPORA_FIXTURES "/../../data/lng"))
                                     .absoluteFilePath(QStringLiteral("MAIN.valuerange.csv")),
                                 &rows, &error))
        << error.toStdString();
    // When withTexts is false, only one unrelated row is loaded, so the value must fall back to
    // its own wording.
    struct Case { bool withTexts; int lang; const char *range; const char *step; };
    const Case cases[] = {
        {true, 2, "Must be between 0 and 100", "Too many decimals: the step is 0.1"},
        {true, 3, "Muss zwischen 0 und 100 liegen", "Zu viele Nachkommastellen: die Schrittweite ist 0.1"},
        {true, 1, "Deve essere conpreso tra 0 e 100", "Troppi decimali: il passo \u00e8 0.1"},
        {false, 2, "Must be between 0 and 100", "Too many decimals: the step is 0.1"},
    };
    // The table installed below is local to the loop, so the saved main table is put back before
    // each iteration ends.
    TLNGLang2System *const saved = LNG_MainTable();
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "language " << k.lang << (k.withTexts ? "" : " without the texts"));
        TLNGLang2System table(QStringLiteral("MAIN"));
        TLNGRecord other;
        other.Section = QStringLiteral("MSG");
        other.Key = QStringLiteral("REC_Saved");
        other.Tpy = QStringLiteral("txt");
        for (QString &t : other.Ln)
            t = QStringLiteral("Recipe saved");
        ASSERT_TRUE(table.SetRows(k.withTexts ? rows : QVector<TLNGRecord>{other}));
        // By the expected texts, language 1 is Italian, 2 is English and 3 is German.
        table.ChangeLang(k.lang);
        LNG_SetMainTable(&table);
        MsgCapture msgs;
        Rec rec;
        TVKValue &v = rec.p(10);
        scale(v, 100, 100, 0, 0);
        v.RecBinVal = 20;
        // 150 exceeds Max 100, so the recipe writer refuses, keeps the word at 20 and shows the
        // range text.
        EXPECT_EQ(v.UMWriteRecValue(150), 0);
        EXPECT_EQ(v.RecBinVal, 20);
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(msgs.shown[0].text, QString::fromUtf8(k.range));
        EXPECT_EQ(TVKValue::StepMessage(0.1L), QString::fromUtf8(k.step));
        LNG_SetMainTable(saved);
    }
}
