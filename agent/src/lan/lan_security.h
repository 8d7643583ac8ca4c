#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace agent::lan_security {

QByteArray randomBytes(int count);

// Lower-case hex HMAC-SHA256 of nonce + "\n" + deviceId under the pairing secret.
QString registrationProof(const QByteArray &secret, const QString &nonce, const QString &deviceId);
bool proofMatches(const QByteArray &secret, const QString &nonce, const QString &deviceId, const QString &proof);

QString fingerprint(const QSslCertificate &certificate);

// The host's self-signed certificate, made on first start in `dir`; the key
// is kept protected at rest.
struct HostIdentity
{
    QSslCertificate certificate;
    QSslKey key;
    QString fingerprint;
};
HostIdentity loadOrCreateHostIdentity(const QString &dir);

// A space's pairing secret (32 random bytes), kept protected at rest in `file`.
QByteArray loadOrCreatePairingSecret(const QString &file);

} // namespace agent::lan_security
