#pragma once
// Passwords kept in the settings file as salted hashes, never in clear.
// Stored form: "sha256$<rounds>$<salt hex>$<digest hex>", digest = SHA-256 applied <rounds> times
// over salt + UTF-8 password (each round hashes salt + previous digest).
#include <QString>
#include <functional>

namespace VKPassword {

// A new salted hash of clear (a fresh random salt each call).
QString MakeHash(const QString &clear);
// Whether a stored value has the hash form; anything else is a password written in clear.
bool IsHash(const QString &stored);
// Whether entered matches a stored hash (constant-time compare). A stored value in clear never
// matches here: it has to be migrated first (see PasswordSetting).
bool Verify(const QString &stored, const QString &entered);

// Equality of two byte strings in a time that does not depend on where they differ.
bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace VKPassword

// One password of the settings file: a key with a built-in default (itself kept as a hash).
// Reading migrates a clear value to its hash and writes it back, so the clear text lives in the
// file only until the first read.
class VKPasswordSetting
{
public:
    // Storage of the settings file; by default section [SECURITY] of NUXAPP.ini through VKIni.
    struct Store {
        std::function<QString(const QString &key)> read;   // null QString when the key is missing
        std::function<void(const QString &key, const QString &value)> write;
    };
    static Store SettingsStore();

    VKPasswordSetting(QString key, QString defaultHash) : m_key(std::move(key)), m_default(std::move(defaultHash)) {}

    // The stored hash (the default when the key is missing; empty when the key is empty, which no
    // entry matches); a clear value is rewritten as a hash first.
    QString Load(const Store &store) const;
    // Replaces the password (write-only: the clear text goes nowhere but into the hash).
    void Set(const Store &store, const QString &clear) const;

    const QString &Key() const { return m_key; }
    const QString &DefaultHash() const { return m_default; }

private:
    QString m_key;
    QString m_default;
};
