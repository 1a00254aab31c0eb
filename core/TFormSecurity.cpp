/*
 * Keeps the access level of the active recipe and turns an entered password into a level.
 * TFormSecurity reads and writes the level only through Recipe(), which here is always the
 * built-in per-model table. It keeps a working copy in iLevel that each public step first
 * refreshes from the recipe. Passwords are checked against hashes loaded from the store at each
 * showing, and against the built-in hashes until then. Execute shows the log-in through the
 * installed runner or through TFormSecurityWindow, whose buttons call back into the same steps,
 * and every change of the stored level goes through storeLevel.
 */
#include "TFormSecurity.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// Set by start-up or by VKFormSecurity on first use; cleared by the destructor of the instance it
// points to.
TFormSecurity *FormSecurity = nullptr;

namespace {
// Built-in defaults of the six passwords, kept as hashes so that no clear password is in the
// program. Levels 1..4 are the log-in defaults; 5 the TALIX S configuration code; 6 the factory code.
const VKPasswordSetting kPasswords[6] = {
    {QStringLiteral("PW1"), QStringLiteral("sha256$20000$7b70ddfa96b825ca3fac6271712a784d$9d8e3d21b36f128414fedb8da9234c593d10467bc54f8b29c251e831330ec989")},
    {QStringLiteral("PW2"), QStringLiteral("sha256$20000$b5fd8957c1d762d832f34fcff3e40a58$71ab4993832d632aebac84077ace2feb31ead729805f6db5ab8cd7a94b6719d5")},
    {QStringLiteral("PW3"), QStringLiteral("sha256$20000$cbb7b044fe181bb345eee3e0c2bbccfb$1c007615956389ee8e8d08a9396b738be983f9bae5950cdecb8cc81a0ea6c74a")},
    {QStringLiteral("PW4"), QStringLiteral("sha256$20000$18768c62ea79b3e56fe9cb256c48b119$bf8c6da7a8b589e325eeccd622a78443e904d12720472e83e31b75d4c0dd7d48")},
    {QStringLiteral("PW5"), QStringLiteral("sha256$20000$90798397d1f2681f2721e12355facee9$27000ed8cc8810b353cb090303bbc450a7cb1b715eda83c411f8378f1a71fbf7")},
    {QStringLiteral("PW6"), QStringLiteral("sha256$20000$65fafee1c94f6ceaf350f8a2727cd36b$cef66568eb6c02d7f1a08b9e1e212d52590ac5862f89f48e9390158678a2cbe7")},
};

// One runner for the whole program, held in a function-local static; it stays empty until
// setRunner installs one.
TFormSecurity::Runner &theRunner()
{
    static TFormSecurity::Runner r;
    return r;
}

// Keeps any level read from a recipe or from Force within 0..6: 9 gives 6 and -2 gives 0.
uint16_t toLevel(int v) { return static_cast<uint16_t>(std::clamp(v, 0, int(SecurityLevel_Fact))); }
} // namespace

TFormSecurity &VKFormSecurity()
{
    // An instance made at start-up wins; otherwise one function-local instance is made once, and
    // later calls return it.
    if (!FormSecurity) {
        static TFormSecurity instance;
        FormSecurity = &instance;
    }
    return *FormSecurity;
}

// ---- per-model levels used until the recipe registry provides its own ----

void TVKSecurityLevels::SetActive(const QString &modelKey, const QString &tabTestName)
{
    m_key = modelKey;
    m_tab = tabTestName;
}

int TVKSecurityLevels::SecurityActualLevel() const
{
    // With no active model the level is 0, and a model never stored also reads 0.
    return m_key.isEmpty() ? 0 : m_levels.value(m_key, 0);
}

void TVKSecurityLevels::SetSecurityActualLevel(int level)
{
    // With no active model nothing is kept, so the next read gives 0 again.
    if (!m_key.isEmpty())
        m_levels.insert(m_key, level);
}

// ---- log-in logic ----

TFormSecurity::TFormSecurity(QObject *parent) : QObject(parent), m_store(VKPasswordSetting::SettingsStore())
{
    // Built-in hashes serve until FormShow loads those of the store, so a check made before the
    // first showing still has something to compare with.
    Password1 = kPasswords[0].DefaultHash();
    Password2 = kPasswords[1].DefaultHash();
    Password3 = kPasswords[2].DefaultHash();
    Password4 = kPasswords[3].DefaultHash();
    PasswordTalixS = kPasswords[4].DefaultHash();
    Password6 = kPasswords[5].DefaultHash();
}

TFormSecurity::~TFormSecurity()
{
    // Only the instance the global points to clears it.
    if (FormSecurity == this)
        FormSecurity = nullptr;
}

IVKSecurityRecipe &TFormSecurity::Recipe() const
{
    // Always the built-in table in this code; the const_cast lets const methods such as SetLevel
    // call through the interface.
    return const_cast<TVKSecurityLevels &>(m_builtIn);
}

const VKPasswordSetting &TFormSecurity::PasswordKey(int level)
{
    // Out-of-range levels are clamped: 0 maps to PW1, 7 to PW6.
    return kPasswords[std::clamp(level, 1, 6) - 1];
}

void TFormSecurity::setRunner(Runner r) { theRunner() = std::move(r); }
const TFormSecurity::Runner &TFormSecurity::runner() { return theRunner(); }

void TFormSecurity::storeLevel(uint16_t level)
{
    // The level before is read from the recipe, so LevelChanged is emitted only when the stored
    // level really changes; logging in again at the same level emits nothing.
    const int before = Recipe().SecurityActualLevel();
    iLevel = level;
    Recipe().SetSecurityActualLevel(level);
    if (before != level)
        emit LevelChanged(level);
}

bool TFormSecurity::TestLevel(uint16_t need)
{
    // Refreshed first because the active recipe may have changed since the last check. Execute
    // refreshes iLevel again, so the comparison below sees the level after the log-in.
    iLevel = toLevel(Recipe().SecurityActualLevel());
    if (iLevel < need)
        Execute();
    return iLevel >= need;
}

bool TFormSecurity::TestLevel(uint16_t need, bool request)
{
    iLevel = toLevel(Recipe().SecurityActualLevel());
    if (iLevel < need && request)
        Execute();
    if (iLevel < need)
        return false;
    // Level 5 counts only on the TALIX S. On another model it passes no test at all, even one
    // needing 2, while level 6 passes everywhere.
    return iLevel != SecurityLevel_TalixS || IsTalixS(Recipe().ActiveModelKey());
}

QString TFormSecurity::GetStringLevel()
{
    iLevel = toLevel(Recipe().SecurityActualLevel());
    // Levels the model cannot use read " 0": on the TALIX S levels 1..4 do, and elsewhere level 5
    // does. For example, level 3 on another model gives the section text followed by " 3".
    const bool s = IsTalixS(Recipe().ActiveModelKey());
    QString suffix;
    if (iLevel == SecurityLevel_Fact)
        suffix = QStringLiteral(" Fact");
    else if (iLevel == SecurityLevel_TalixS)
        suffix = s ? QStringLiteral(" TS Conf") : QStringLiteral(" 0");
    else
        suffix = s ? QStringLiteral(" 0") : QStringLiteral(" ") + QString::number(iLevel);
    return LNG_GetString(Recipe().TabTestName(), QStringLiteral("SecurityActualLevel")) + suffix;
}

void TFormSecurity::FormShow()
{
    iLevel = toLevel(Recipe().SecurityActualLevel());
    lblActualLevel = GetStringLevel();
    // Reloaded at each showing, so a password set through SetPassword counts from the next log-in.
    Password1 = kPasswords[0].Load(m_store);
    Password2 = kPasswords[1].Load(m_store);
    Password3 = kPasswords[2].Load(m_store);
    Password4 = kPasswords[3].Load(m_store);
    PasswordTalixS = kPasswords[4].Load(m_store);
    Password6 = kPasswords[5].Load(m_store);
    bool isNumber = false;
    // A Force entry holding a number of 0 or more sets the level at once. An empty, non-numeric or
    // negative entry is ignored, and a store without a reader gives empty text.
    const QString forceText = m_store.read ? m_store.read(QStringLiteral("Force")) : QString();
    const int force = forceText.trimmed().toInt(&isNumber);
    if (isNumber && force >= 0)
        storeLevel(toLevel(force));  // the label keeps the text shown before, as it always has
}

uint16_t TFormSecurity::SetLevel(const QString &entered) const
{
    // An empty entry gives level 0, whatever hashes are stored.
    if (entered.isEmpty())
        return SecurityLevel_0;
    using VKPassword::Verify;
    // On the TALIX S only the configuration and factory codes are tried, so the passwords of
    // levels 1..4 give 0 there.
    if (IsTalixS(Recipe().ActiveModelKey())) {
        if (Verify(PasswordTalixS, entered))
            return SecurityLevel_TalixS;
        if (Verify(Password6, entered))
            return SecurityLevel_Fact;
        return SecurityLevel_0;
    }
    // Tried from level 1 upwards, so when two levels share a password the lower level is given.
    const QString *order[] = {&Password1, &Password2, &Password3, &Password4};
    for (int i = 0; i < 4; ++i)
        if (Verify(*order[i], entered))
            return static_cast<uint16_t>(i + 1);
    if (Verify(Password6, entered))
        return SecurityLevel_Fact;
    return SecurityLevel_0;
}

bool TFormSecurity::TBLoginClick(const QString &entered)
{
    // A wrong password also stores 0, so a failed attempt logs out a user who was logged in.
    storeLevel(SetLevel(entered));
    lblActualLevel = GetStringLevel();
    if (iLevel > 0)
        return true;
    VKShowMsg(LNG_GetString(Recipe().TabTestName(), QStringLiteral("SecurityWrongPassword")), VKclAlarm,
              VKbtOk);
    return false;
}

void TFormSecurity::LogOut()
{
    storeLevel(SecurityLevel_0);
    lblActualLevel = GetStringLevel();
}

void TFormSecurity::SetPassword(int level, const QString &clear)
{
    if (level < 1 || level > 6)
        return;
    PasswordKey(level).Set(m_store, clear);
}

uint16_t TFormSecurity::Execute()
{
    // FormShow runs first because the runner stands in for the window, whose showEvent would call
    // it. Without a runner, the window is shown only in a GUI application; otherwise nothing is
    // shown.
    if (const Runner &r = runner()) {
        FormShow();
        r(*this);
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        TFormSecurityWindow w(*this);
        w.exec();
    }
    // The result is read back from the recipe whatever happened, Close included.
    iLevel = toLevel(Recipe().SecurityActualLevel());
    return iLevel;
}

// ---- the window ----

TFormSecurityWindow::TFormSecurityWindow(TFormSecurity &logic, QWidget *parent)
    : QDialog(parent), m_logic(logic)
{
    // Texts from the LOGIN section, with the built-in English as fallback.
    auto text = [](const char *key, const char *builtIn) {
        return LNG_Text(QStringLiteral("LOGIN"), QLatin1String(key), QLatin1String(builtIn));
    };
    setWindowTitle(text("Caption", "Security Level"));
    setModal(true);
    auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(text("Title", "Log In")), this);
    lblActualLevel = new QLabel(this);
    lblActualLevel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(lblActualLevel);

    MEPass = new QLineEdit(this);
    MEPass->setObjectName(QStringLiteral("MEPass"));
    MEPass->setEchoMode(QLineEdit::Password);
    // Keeps input methods from showing or predicting the password.
    MEPass->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    auto *pass = new QHBoxLayout;
    pass->addWidget(new QLabel(text("Password", "Password"), this));
    pass->addWidget(MEPass, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("TBLogin"));
    ok->setDefault(true);
    auto *logout = new QPushButton(text("LogOut", "LogOut"), this);
    logout->setObjectName(QStringLiteral("AdvToolButton2"));
    auto *close = new QPushButton(text("Close", "Close"), this);
    close->setObjectName(QStringLiteral("AdvToolButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(logout);
    buttons->addWidget(close);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(pass);
    lay->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFormSecurityWindow::TBLoginClick);
    connect(logout, &QPushButton::clicked, this, &TFormSecurityWindow::LogOutClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSecurityWindow::showEvent(QShowEvent *e)
{
    // Reloads passwords and Force each time the window appears, before the label takes the text
    // FormShow computed.
    m_logic.FormShow();
    lblActualLevel->setText(m_logic.lblActualLevel);
    MEPass->clear();
    MEPass->setFocus();
    QDialog::showEvent(e);
}

void TFormSecurityWindow::TBLoginClick()
{
    const QString entered = MEPass->text();
    // Cleared before the check, so the entered text never stays in the field, not even after a
    // failed try.
    MEPass->clear();
    const bool close = m_logic.TBLoginClick(entered);
    lblActualLevel->setText(m_logic.lblActualLevel);
    // The window closes only on a level above 0; otherwise the user may try again.
    if (close)
        accept();
}

void TFormSecurityWindow::LogOutClick()
{
    // Log-out always closes the window, with level 0 stored.
    m_logic.LogOut();
    MEPass->clear();
    accept();
}
