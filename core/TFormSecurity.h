#pragma once
// Access levels and the log-in window. The level is held per recipe (SecurityActualLevel of the
// table-driven recipes) and the active recipe's level is the one that counts; it is never stored
// in the settings file. Passwords of the levels live in [SECURITY] of NUXAPP.ini as salted
// hashes (PW1..PW4 for levels 1..4, PW5 the TALIX S configuration code, PW6 the factory code).
//
// TFormSecurity holds the whole behaviour and is driven headless by tests; showing the window
// goes through a replaceable runner (tests install one, the program uses TFormSecurityWindow).
#include "VKPassword.h"
#include <QDialog>
#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;

constexpr uint16_t SecurityLevel_0 = 0;
constexpr uint16_t SecurityLevel_1 = 1;
constexpr uint16_t SecurityLevel_2 = 2;
constexpr uint16_t SecurityLevel_3 = 3;
constexpr uint16_t SecurityLevel_4 = 4;
constexpr uint16_t SecurityLevel_TalixS = 5;
constexpr uint16_t SecurityLevel_Fact = 6;

// What the log-in needs of the active recipe. The recipe registry provides it; until then (and in
// tests) TVKSecurityLevels keeps one level per model key.
class IVKSecurityRecipe
{
public:
    virtual ~IVKSecurityRecipe() = default;
    virtual QString ActiveModelKey() const = 0;      // VKActiveRecipe; empty when none
    virtual QString TabTestName() const = 0;         // language section of the level texts
    virtual int SecurityActualLevel() const = 0;     // 0 when no recipe is active
    virtual void SetSecurityActualLevel(int level) = 0;
};

class TVKSecurityLevels : public IVKSecurityRecipe
{
public:
    void SetActive(const QString &modelKey, const QString &tabTestName);
    QString ActiveModelKey() const override { return m_key; }
    QString TabTestName() const override { return m_tab; }
    int SecurityActualLevel() const override;
    void SetSecurityActualLevel(int level) override;
    void ResetAll() { m_levels.clear(); }

private:
    QString m_key;
    QString m_tab;
    QHash<QString, int> m_levels;
};

class TFormSecurity : public QObject
{
    Q_OBJECT
public:
    explicit TFormSecurity(QObject *parent = nullptr);
    ~TFormSecurity() override;

    // Working copy of the active recipe's level.
    uint16_t iLevel = 0;
    // Stored (hashed) passwords as loaded at the last showing.
    QString Password1, Password2, Password3, Password4;
    QString PasswordTalixS;
    QString Password6;
    // Text of the level label of the window (lblActualLevel).
    QString lblActualLevel;

    IVKSecurityRecipe &Recipe() const;
    TVKSecurityLevels &BuiltInLevels() { return m_builtIn; }

    // Section [SECURITY] (passwords and Force); by default NUXAPP.ini through the settings facade.
    void SetStore(VKPasswordSetting::Store store) { m_store = std::move(store); }
    const VKPasswordSetting::Store &Store() const { return m_store; }

    // Pages: true when the active level is at least need; asks for a log-in first when it is lower.
    bool TestLevel(uint16_t need);
    // Asks only when request is set. Level 5 passes nothing except on the TALIX S.
    bool TestLevel(uint16_t need, bool request);
    // Label text: "SecurityActualLevel" of the recipe's test section + " 0".." 4", " TS Conf", " Fact".
    QString GetStringLevel();

    // Shows the window modally (through the runner) and returns the level afterwards.
    uint16_t Execute();

    // Steps of the window, callable without it.
    void FormShow();
    uint16_t SetLevel(const QString &entered) const;
    // OK: applies the entered password; true when the window may close (a level above 0).
    bool TBLoginClick(const QString &entered);
    void LogOut();

    // Setting a new password for level n (1..6) from the service page: write-only, stored hashed.
    void SetPassword(int level, const QString &clear);

    // Replaces the modal window: called with this object, it answers as the user would
    // (TBLoginClick / LogOut / nothing for Close).
    using Runner = std::function<void(TFormSecurity &)>;
    static void setRunner(Runner r);
    static const Runner &runner();

    static bool IsTalixS(const QString &modelKey) { return modelKey == QLatin1String("TALIXS"); }
    static const VKPasswordSetting &PasswordKey(int level);  // level 1..6

signals:
    // The active recipe's level changed (log-in, log-out, wrong password, Force): open pages take
    // away or give rights at once.
    void LevelChanged(int level);

private:
    void storeLevel(uint16_t level);

    TVKSecurityLevels m_builtIn;
    VKPasswordSetting::Store m_store;
};

extern TFormSecurity *FormSecurity;
// FormSecurity, created (owned by the program) on first use when start-up has not made it yet.
TFormSecurity &VKFormSecurity();

// The log-in window: "Security Level", password field, OK / LogOut / Close.
class TFormSecurityWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSecurityWindow(TFormSecurity &logic, QWidget *parent = nullptr);

    QLineEdit *MEPass = nullptr;
    QLabel *lblActualLevel = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void TBLoginClick();
    void LogOutClick();

    TFormSecurity &m_logic;
};
