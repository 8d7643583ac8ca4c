#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace base {

class ProtectedStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Protects secrets at rest: AES-256-GCM under one per-user master key.
// protect() returns "enc:v1:<base64(nonce | ciphertext | tag)>", stored where the
// clear value would have been; unprotect() also accepts legacy clear text.
// The master key lives in the OS credential store when one answers, otherwise
// in <data root>/keys/master.key (mode 0600). Isolated runs (TAVRIO_HOME) and
// TAVRIO_KEY_BACKEND=file always use the file.
class ProtectedStore final
{
public:
    static ProtectedStore &instance();
    static void resetForTesting();

    QString protect(const QString &plain);
    // Throws ProtectedStoreError when an envelope does not decrypt (wrong key, tampered).
    QString unprotect(const QString &stored);
    static bool isProtected(const QString &stored);

    QString keyFilePath() const;

private:
    ProtectedStore() = default;
    const QByteArray &masterKey();
    QByteArray loadFromKeychain();
    QByteArray loadFromFile();

    QByteArray _key;
};

} // namespace base
