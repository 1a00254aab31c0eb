/*
 * Tests TFormSecurity's level logic with gtest. A password sets a level for each model, TestLevel
 * checks it and may run the log-in, and clear passwords found in the settings are rewritten as
 * salted hashes. Every fixture test hands the form an in-memory store from MemSection and clears
 * the log-in runner before and after, so a runner set by one test never reaches the next. Messages
 * records each message box through TVKMsg's responder and answers OK. The last tests call
 * VKPassword directly and use a real settings file through OPT_InitFile and OPT_Free.
 */
#include "TFormSecurity.h"
#include "VKMsgBox.h"
#include "VKPassword.h"
#include "VKIni.h"
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Section [SECURITY] held in memory, counting writes.
struct MemSection {
    // Keys are the names under [SECURITY], such as PW2 or Force; a key that is not present reads
    // as an empty string.
    QMap<QString, QString> values;
    // Counts each write through the store, so a test can check how many values the form rewrote.
    int writes = 0;
    // The lambdas capture this, so the MemSection must outlive any form holding the store; in the
    // fixture mem is declared before sec and is therefore destroyed after it.
    VKPasswordSetting::Store store()
    {
        return {[this](const QString &k) { return values.contains(k) ? values.value(k) : QString(); },
                [this](const QString &k, const QString &v) {
                    values[k] = v;
                    ++writes;
                }};
    }
};

// Records each message box shown while it lives and answers it with VKResOk, so no user is needed
// to close it.
struct Messages {
    QList<VKMsgShown> shown;
    Messages()
    {
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.append(m);
            return VKResOk;
        });
    }
    // The responder captures this, so it is reset before the object goes away.
    ~Messages() { TVKMsg::setResponder({}); }
};

class Security : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is set before any FormShow, because showing reads the passwords and Force from
        // it.
        sec.SetStore(mem.store());
        TFormSecurity::setRunner({});
    }
    void TearDown() override { TFormSecurity::setRunner({}); }
    void use(const char *model, const char *tab = "TEST") { sec.BuiltInLevels().SetActive(model, tab); }
    // Log-in as the window would: show, then OK with the entry.
    bool login(const QString &entry)
    {
        // FormShow comes first because it loads the stored passwords and Force that the entry is
        // then checked against.
        sec.FormShow();
        return sec.TBLoginClick(entry);
    }

    MemSection mem;
    TFormSecurity sec;
};

} // namespace

// The same entry gives different levels on different models; case and a leading space matter, the
// empty entry gives 0, and with an empty model name the first TALIXM entry still gives 1.
TEST_F(Security, PasswordGivesLevelByModel)
{
    struct Case {
        const char *model;
        const char *entry;
        int level;
    } cases[] = {
        {"TALIXM", "1q4q1q4q", 1},  {"TALIXM", "2q5q2q5q", 2},  {"TALIXM", "3q6q3q6q", 3},
        {"TALIXM", "4q7q4q7q", 4},  {"TALIXM", "4062", 6},      {"TALIXM", "2816", 0},
        {"TALIXM", "3Q6Q3Q6Q", 0},  {"TALIXM", " 3q6q3q6q", 0}, {"TALIXM", "", 0},
        {"TALIXS", "2816", 5},      {"TALIXS", "4062", 6},      {"TALIXS", "3q6q3q6q", 0},
        {"TALIXS", "1q4q1q4q", 0},  {"TALIXC", "2816", 0},      {"", "1q4q1q4q", 1},
    };
    // One showing loads the defaults; switching the model with use needs no new showing in this
    // loop.
    sec.FormShow();
    for (const Case &c : cases) {
        use(c.model);
        EXPECT_EQ(sec.SetLevel(QString::fromLatin1(c.entry)), c.level) << c.model << " / " << c.entry;
    }
}

// For each model and held level, checks TestLevel without asking, that iLevel follows the held
// level, and the ending of the level text: TALIXC at 5 passes nothing, not even need 0, while
// TALIXS at 3 shows " 0".
TEST_F(Security, LevelTestsAsTable)
{
    struct Case {
        const char *model;
        int held;
        int need;
        bool passes;   // TestLevel(need, false)
        const char *suffix;
    } cases[] = {
        {"TALIXM", 0, 0, true, " 0"},   {"TALIXM", 0, 1, false, " 0"}, {"TALIXM", 3, 3, true, " 3"},
        {"TALIXM", 3, 4, false, " 3"},  {"TALIXM", 6, 6, true, " Fact"}, {"TALIXM", 6, 2, true, " Fact"},
        {"TALIXC", 5, 2, false, " 0"},  {"TALIXC", 5, 5, false, " 0"}, {"TALIXC", 5, 0, false, " 0"},
        {"TALIXS", 5, 5, true, " TS Conf"}, {"TALIXS", 5, 2, true, " TS Conf"},
        {"TALIXS", 6, 6, true, " Fact"}, {"TALIXS", 3, 3, true, " 0"},  {"TALIXS", 5, 6, false, " TS Conf"},
    };
    int prompts = 0;
    // With request false the runner must never run, so the count has to stay 0.
    TFormSecurity::setRunner([&](TFormSecurity &) { ++prompts; });
    for (const Case &c : cases) {
        use(c.model);
        sec.BuiltInLevels().SetSecurityActualLevel(c.held);
        EXPECT_EQ(sec.TestLevel(c.need, false), c.passes) << c.model << " held " << c.held << " need " << c.need;
        EXPECT_EQ(sec.iLevel, c.held);
        EXPECT_TRUE(sec.GetStringLevel().endsWith(QLatin1String(c.suffix))) << c.model << " " << c.held;
    }
    EXPECT_EQ(prompts, 0) << "a test without request never asks";
}

TEST_F(Security, EdgeCasesOfTheWindow)
{
    Messages msgs;
    use("TALIXM");
    EXPECT_TRUE(login("3q6q3q6q"));
    EXPECT_EQ(sec.iLevel, 3);
    EXPECT_TRUE(sec.lblActualLevel.endsWith(QLatin1String(" 3")));
    EXPECT_TRUE(msgs.shown.isEmpty());

    use("TALIXS");
    // The same entry that gave 3 on TALIXM fails on TALIXS: one alarm box with an OK button, and
    // the level falls to 0.
    EXPECT_FALSE(login("3q6q3q6q")) << "the window stays open";
    EXPECT_EQ(sec.iLevel, 0);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].colour, VKclAlarm);
    EXPECT_EQ(msgs.shown[0].kind, VKbtOk);

    EXPECT_TRUE(login("2816"));
    EXPECT_EQ(sec.iLevel, SecurityLevel_TalixS);
    EXPECT_TRUE(sec.GetStringLevel().endsWith(QLatin1String(" TS Conf")));
    EXPECT_TRUE(sec.TestLevel(5, false));

    // Each model keeps its own level: the TALIX M still holds 3, a model never visited holds 0.
    use("TALIXM");
    EXPECT_EQ(sec.BuiltInLevels().SecurityActualLevel(), 3);
    use("TALIXPC");
    // A log-in on TALIXPC does not carry over to TALIXHP, which starts at 0.
    EXPECT_TRUE(login("2q5q2q5q"));
    use("TALIXHP");
    EXPECT_FALSE(sec.TestLevel(1, false));
    EXPECT_EQ(sec.iLevel, 0);
}

TEST_F(Security, ForceSetsTheLevelOnEveryShowing)
{
    use("TALIXC");
    // Force is read on each FormShow and sets the active model's level, here 5 on TALIXC.
    mem.values["Force"] = "5";
    sec.FormShow();
    EXPECT_EQ(sec.BuiltInLevels().SecurityActualLevel(), 5);
    EXPECT_FALSE(sec.TestLevel(2, false));
    bool asked = false;
    TFormSecurity::setRunner([&](TFormSecurity &) { asked = true; });
    // Without asking, level 5 on TALIXC fails need 2, but the asking test passes without running
    // the runner, and the text still ends in " 0".
    EXPECT_TRUE(sec.TestLevel(2)) << "the asking test counts level 5 on any model";
    EXPECT_FALSE(asked);
    EXPECT_TRUE(sec.GetStringLevel().endsWith(QLatin1String(" 0")));

    mem.values["Force"] = "6";
    use("TALIXM");
    // LogOut before showing proves the level comes from Force again; Force -1 then leaves 0.
    sec.LogOut();
    sec.FormShow();
    EXPECT_EQ(sec.BuiltInLevels().SecurityActualLevel(), 6);
    mem.values["Force"] = "-1";
    sec.LogOut();
    sec.FormShow();
    EXPECT_EQ(sec.BuiltInLevels().SecurityActualLevel(), 0);
}

TEST_F(Security, AskingTestShowsTheLogInOnlyWhenTooLow)
{
    use("TALIXM");
    int prompts = 0;
    QString entry = "2q5q2q5q";
    // The runner stands in for the window and logs in with the current entry through TBLoginClick.
    TFormSecurity::setRunner([&](TFormSecurity &s) {
        ++prompts;
        s.TBLoginClick(entry);
    });
    EXPECT_TRUE(sec.TestLevel(2));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(sec.TestLevel(2));
    EXPECT_EQ(prompts, 1) << "already at level 2";
    EXPECT_FALSE(sec.TestLevel(3, false));
    EXPECT_EQ(prompts, 1);

    Messages msgs;
    entry = "nope";
    // A wrong entry in the log-in fails the test and clears the level 2 held before.
    EXPECT_FALSE(sec.TestLevel(3, true));
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(sec.iLevel, 0) << "a wrong password drops the level held before";

    TFormSecurity::setRunner([&](TFormSecurity &) { ++prompts; });   // Close without a log-in
    // A runner that never logs in leaves the test false.
    EXPECT_FALSE(sec.TestLevel(1));
}

TEST_F(Security, LowerLogInTakesRightsAwayAtOnce)
{
    use("TALIXM");
    // LevelChanged carries the new level as its first argument; the three emissions 4, 1, 0 show
    // that a lower log-in replaces a higher level at once.
    QSignalSpy spy(&sec, &TFormSecurity::LevelChanged);
    ASSERT_TRUE(login("4q7q4q7q"));
    EXPECT_TRUE(sec.TestLevel(4, false));
    ASSERT_TRUE(login("1q4q1q4q"));
    EXPECT_FALSE(sec.TestLevel(2, false));
    EXPECT_TRUE(sec.TestLevel(1, false));
    sec.LogOut();
    EXPECT_FALSE(sec.TestLevel(1, false));
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy[0][0].toInt(), 4);
    EXPECT_EQ(spy[1][0].toInt(), 1);
    EXPECT_EQ(spy[2][0].toInt(), 0);
}

TEST_F(Security, ClearPasswordsOfAnOldFileBecomeHashes)
{
    use("TALIXM");
    mem.values["PW2"] = "oldpass2";
    mem.values["PW6"] = "9999";
    mem.values["PW3"] = "";   // an empty key closes its level
    // Only the two clear values are rewritten on showing, so exactly 2 writes; the empty PW3 is
    // kept as it is.
    sec.FormShow();
    EXPECT_EQ(mem.writes, 2);
    for (const char *k : {"PW2", "PW6"}) {
        EXPECT_TRUE(VKPassword::IsHash(mem.values[k])) << k;
        // No field of the stored hash is the clear password (a hex digest may well contain "9999").
        for (const QString &field : mem.values[k].split(u'$'))
            EXPECT_FALSE(field == u"oldpass2" || field == u"9999") << k;
    }
    EXPECT_FALSE(mem.values.contains("PW1")) << "defaults are not written";

    Messages msgs;
    // A stored hash replaces the default entry of its level, the empty PW3 lets no entry open
    // level 3, and PW1, not stored, keeps its default.
    EXPECT_EQ(sec.SetLevel("oldpass2"), 2);
    EXPECT_EQ(sec.SetLevel("2q5q2q5q"), 0) << "the file's password replaces the default";
    EXPECT_EQ(sec.SetLevel("9999"), 6);
    EXPECT_EQ(sec.SetLevel("3q6q3q6q"), 0);
    EXPECT_EQ(sec.SetLevel(""), 0);
    EXPECT_EQ(sec.SetLevel("1q4q1q4q"), 1);

    const QString pw2 = mem.values["PW2"];
    // A second showing finds hashes and writes nothing.
    sec.FormShow();
    EXPECT_EQ(mem.writes, 2) << "a hash is read as it is";
    EXPECT_EQ(mem.values["PW2"], pw2);
}

TEST_F(Security, NewPasswordIsStoredHashed)
{
    use("TALIXM");
    // SetPassword writes at once through the store and stores only the hash.
    sec.SetPassword(1, "fresh-1");
    ASSERT_TRUE(VKPassword::IsHash(mem.values["PW1"]));
    EXPECT_FALSE(mem.values["PW1"].contains("fresh-1"));
    sec.FormShow();
    EXPECT_EQ(sec.SetLevel("fresh-1"), 1);
    EXPECT_EQ(sec.SetLevel("1q4q1q4q"), 0);
}

TEST(Password, HashesAreSaltedAndVerified)
{
    const QString a = VKPassword::MakeHash("secret");
    const QString b = VKPassword::MakeHash("secret");
    EXPECT_NE(a, b) << "a fresh salt each time";
    EXPECT_TRUE(VKPassword::Verify(a, "secret"));
    EXPECT_TRUE(VKPassword::Verify(b, "secret"));
    EXPECT_FALSE(VKPassword::Verify(a, "Secret"));
    EXPECT_FALSE(VKPassword::Verify("secret", "secret")) << "a clear value never verifies";

    QString tampered = a;
    // Switching the last character between '0' and '1' always changes it, so the changed value
    // must fail.
    tampered[tampered.size() - 1] = tampered.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(VKPassword::Verify(tampered, "secret"));
    // Each string differs from a well-formed hash in one field: the second field 0 or very large,
    // a third field that is not hex, a short last field, or a prefix other than sha256.
    for (const char *bad : {"sha256$0$00$" "0000000000000000000000000000000000000000000000000000000000000000",
                            "sha256$99999999$00$" "0000000000000000000000000000000000000000000000000000000000000000",
                            "sha256$10$zz$" "0000000000000000000000000000000000000000000000000000000000000000",
                            "sha256$10$00$00", "md5$1$00$00"})
        EXPECT_FALSE(VKPassword::IsHash(bad)) << bad;

    EXPECT_TRUE(VKPassword::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(VKPassword::ConstantTimeEquals("abc", "abd"));
    // Values of different lengths compare unequal.
    EXPECT_FALSE(VKPassword::ConstantTimeEquals("abc", "ab"));
}

TEST_F(Security, WindowLogsInAndStaysOpenOnAWrongPassword)
{
    Messages msgs;
    use("TALIXM");
    TFormSecurityWindow w(sec);
    w.show();
    // The password field hides what is typed.
    EXPECT_EQ(w.MEPass->echoMode(), QLineEdit::Password);
    auto *ok = w.findChild<QPushButton *>("TBLogin");
    ASSERT_NE(ok, nullptr);

    w.MEPass->setText("bad");
    // A wrong entry keeps the window open, empties the field and shows one message.
    ok->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.MEPass->text().isEmpty());
    EXPECT_EQ(msgs.shown.size(), 1);

    w.MEPass->setText("2q5q2q5q");
    ok->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(sec.BuiltInLevels().SecurityActualLevel(), 2);
    EXPECT_TRUE(w.lblActualLevel->text().endsWith(" 2"));

    w.show();
    // The log-out button hides the window and sets the level to 0.
    w.findChild<QPushButton *>("AdvToolButton2")->click();   // LogOut
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(sec.BuiltInLevels().SecurityActualLevel(), 0);
}

TEST(SecuritySettings, OldClearPasswordIsRewrittenInTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("NUXAPP.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file uses CRLF lines and a second section, so the test can check that the rewrite
        // keeps the rest of the file.
        f.write("[SECURITY]\r\nPW1=legacy-one\r\nForce=-1\r\n[LNG]\r\nLang=2\r\n");
    }
    OPT_InitFile(ini);
    TFormSecurity sec;   // the settings store of NUXAPP.ini
    sec.BuiltInLevels().SetActive("TALIXM", "TEST");
    sec.FormShow();
    // The file is read back only after OPT_Free; the clear value must be gone and PW1 stored as a
    // sha256 hash.
    OPT_Free();

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("legacy-one"));
    EXPECT_TRUE(text.contains("PW1=sha256$"));
    EXPECT_TRUE(text.contains("Lang=2")) << "the rest of the file is kept";
    EXPECT_FALSE(text.contains("PW2")) << "defaults are not written";

    OPT_InitFile(ini);
    TFormSecurity again;
    again.BuiltInLevels().SetActive("TALIXM", "TEST");
    again.FormShow();
    // A new form on the rewritten file still takes the old password for level 1 and the default
    // for level 2.
    EXPECT_EQ(again.SetLevel("legacy-one"), 1);
    EXPECT_EQ(again.SetLevel("2q5q2q5q"), 2);
    OPT_Free();
}

// The log-in compare refuses a value that differs from the right one at any single position:
// the first, one in the middle, the last, each bit of a byte; and a stored hash changed at any
// one place of its digest verifies no password.
TEST(Password, ACompareRefusesADifferenceAtAnySinglePosition)
{
    const QByteArray right = QByteArray::fromHex("00112233445566778899aabbccddeeff0123456789abcdeffedcba9876543210");
    ASSERT_EQ(right.size(), 32);
    EXPECT_TRUE(VKPassword::ConstantTimeEquals(right, right));
    // Positions at both ends and in the middle of the 32 bytes, with each of the 8 bits flipped
    // alone, in both argument orders.
    for (const int at : {0, 1, 15, 16, 30, 31}) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray wrong = right;
            wrong[at] = char(wrong[at] ^ (1 << bit));
            EXPECT_FALSE(VKPassword::ConstantTimeEquals(right, wrong)) << at << "/" << bit;
            EXPECT_FALSE(VKPassword::ConstantTimeEquals(wrong, right)) << at << "/" << bit;
        }
    }
    // A value one byte short, or empty, never equals the full one.
    EXPECT_FALSE(VKPassword::ConstantTimeEquals(right, right.left(31)));
    EXPECT_FALSE(VKPassword::ConstantTimeEquals(right.left(31), right));
    EXPECT_FALSE(VKPassword::ConstantTimeEquals(right, QByteArray()));

    const QString stored = VKPassword::MakeHash("1q4q1q4q");
    ASSERT_TRUE(VKPassword::Verify(stored, "1q4q1q4q"));
    // The digest follows the last '$' and must be 64 characters long.
    const qsizetype digest = stored.lastIndexOf(QLatin1Char('$')) + 1;
    ASSERT_EQ(stored.size() - digest, 64);
    // Changes the first digit, the 32nd, the 33rd and the last one.
    for (const qsizetype at : {digest, digest + 31, digest + 32, stored.size() - 1}) {
        QString changed = stored;
        changed[at] = changed[at] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_FALSE(VKPassword::Verify(changed, "1q4q1q4q")) << at - digest;
    }
    // Near misses: one character changed, one dropped or one added.
    for (const char *near : {"0q4q1q4q", "1q4q0q4q", "1q4q1q4r", "1q4q1q4", "1q4q1q4qq"})
        EXPECT_FALSE(VKPassword::Verify(stored, near)) << near;
}
