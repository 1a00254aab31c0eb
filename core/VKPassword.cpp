/*
 * Hashes and checks the passwords of the settings file. MakeHash draws a 16-byte random salt and
 * runs digestOf for kRounds rounds. parse splits a stored value into rounds, salt and digest and
 * rejects anything else. Verify reruns digestOf with the stored salt and round count, then
 * compares through ConstantTimeEquals. VKPasswordSetting::Load reads through a Store and turns a
 * clear value into a hash that it writes back.
 */
#include "VKPassword.h"
#include "VKIni.h"
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace {
constexpr int kRounds = 20000;
constexpr int kSaltBytes = 16;
constexpr int kMaxRounds = 1000000;  // a forged value must not stall the log-in

QByteArray digestOf(const QByteArray &salt, const QString &clear, int rounds)
{
    // The first round hashes salt + UTF-8 text and each later round hashes salt + previous digest,
    // so rounds = 1 gives a single SHA-256 and rounds = 3 gives three.
    QByteArray d = QCryptographicHash::hash(salt + clear.toUtf8(), QCryptographicHash::Sha256);
    for (int i = 1; i < rounds; ++i)
        d = QCryptographicHash::hash(salt + d, QCryptographicHash::Sha256);
    return d;
}

struct Parsed {
    int rounds = 0;
    QByteArray salt;
    QByteArray digest;
};

bool parse(const QString &stored, Parsed &out)
{
    // A value like "sha256$20000$<salt hex>$<digest hex>" splits into exactly four parts; a stray
    // '$' anywhere gives more parts and fails the check.
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("sha256"))
        return false;
    bool ok = false;
    out.rounds = parts[1].toInt(&ok);
    if (!ok || out.rounds < 1 || out.rounds > kMaxRounds)
        return false;
    auto isHex = [](const QString &s) {
        for (QChar c : s)
            if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
                return false;
        // An even, non-empty length lets fromHex turn every digit pair into one byte.
        return !s.isEmpty() && s.size() % 2 == 0;
    };
    // 64 hex digits are the 32 bytes of a SHA-256 digest.
    if (!isHex(parts[2]) || !isHex(parts[3]) || parts[3].size() != 64)
        return false;
    out.salt = QByteArray::fromHex(parts[2].toLatin1());
    out.digest = QByteArray::fromHex(parts[3].toLatin1());
    return true;
}
} // namespace

namespace VKPassword {

bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Only a length mismatch returns early; equal lengths always walk every byte.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString MakeHash(const QString &clear)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("sha256$%1$%2$%3")
        .arg(kRounds)
        .arg(QString::fromLatin1(salt.toHex()))
        .arg(QString::fromLatin1(digestOf(salt, clear, kRounds).toHex()));
}

bool IsHash(const QString &stored)
{
    Parsed p;
    return parse(stored, p);
}

bool Verify(const QString &stored, const QString &entered)
{
    Parsed p;
    if (!parse(stored, p))
        return false;
    return ConstantTimeEquals(digestOf(p.salt, entered, p.rounds), p.digest);
}

} // namespace VKPassword

VKPasswordSetting::Store VKPasswordSetting::SettingsStore()
{
    Store s;
    s.read = [](const QString &key) {
        // A value no one would write tells a missing key from an empty one.
        static const QString missing = QStringLiteral("\x01missing\x01");
        const QString v = OPT_ReadString(QStringLiteral("SECURITY"), key, missing);
        // Mapping the marker to a null QString lets Load tell a missing key from an empty one.
        return v == missing ? QString() : v;
    };
    s.write = [](const QString &key, const QString &value) {
        OPT_WriteString(QStringLiteral("SECURITY"), key, value);
    };
    return s;
}

QString VKPasswordSetting::Load(const Store &store) const
{
    const QString raw = store.read ? store.read(m_key) : QString();
    if (raw.isNull())
        return m_default;
    const QString v = raw.trimmed();
    // An empty value closes the level: no entry matches it (an empty entry is never accepted).
    if (v.isEmpty() || VKPassword::IsHash(v))
        return v;
    // An older settings file holds the password in clear: keep the password, drop the clear text.
    const QString h = VKPassword::MakeHash(v);
    // Without a writer the hash is still returned, but the file keeps the clear text and the next
    // Load hashes it again with a new salt.
    if (store.write)
        store.write(m_key, h);
    return h;
}

void VKPasswordSetting::Set(const Store &store, const QString &clear) const
{
    if (store.write)
        store.write(m_key, VKPassword::MakeHash(clear));
}
