/*
 * Makes and keeps the credentials of LAN pairing: the host's TLS identity, a random secret, and
 * the HMAC proof by which a peer shows it knows that secret. Both loaders return what is on disk
 * and create it only when it is absent or empty. The private key and the secret pass through the
 * protected store before they are written, while the certificate is stored as plain PEM.
 */
#include "agent/src/lan/lan_security.h"

#include "base/crypto_library.h"
#include "base/error.h"
#include "base/protected_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace agent::lan_security {

namespace {

// A missing or unreadable file looks the same as an empty one; the loaders take all three as
// nothing stored.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &data)
{
    // The data goes to a temporary file that replaces the target on commit, so a failed write
    // leaves the previous content in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw base::Error(QStringLiteral("无法写入 ") + path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // Copies the bytes, because the pointer belongs to the BIO and dies with it.
    return QByteArray(data, int(len));
}

std::pair<QByteArray, QByteArray> createSelfSigned()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"),
                                                           EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert)
        throw base::Error(QStringLiteral("无法生成局域网证书"));
    // The field counts from zero, so 2 means X.509 v3.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit, 0xff becoming 0x7f, keeps the number within 16 bytes in DER, which
    // would otherwise prepend a zero byte.
    serial[0] &= 0x7f;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(BN_bin2bn(serial, sizeof serial, nullptr), BN_free);
    BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()));
    // Starting an hour back tolerates a peer whose clock runs slightly behind; the end lies 3650
    // days, or 315,360,000 seconds, ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 3650);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Tavrio LAN host"),
                               -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert.get(), name);
    // Signing comes last, since a change to any field afterwards would invalidate the signature.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        throw base::Error(QStringLiteral("无法签署局域网证书"));
    std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(certBio.get(), cert.get());
    // No cipher is given, so this PEM holds the bare key; loadOrCreateHostIdentity() protects it
    // before it reaches the disk.
    PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return {bioText(certBio.get()), bioText(keyBio.get())};
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // The buffer is uninitialized, so it must not be returned unless the generator succeeded.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw base::Error(QStringLiteral("无法生成随机数"));
    return out;
}

QString registrationProof(const QByteArray &secret, const QString &nonce, const QString &deviceId)
{
    // The separator keeps the pairs "ab", "c" and "a", "bc" from giving the same message.
    const QByteArray message = nonce.toUtf8() + '\n' + deviceId.toUtf8();
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256).toHex());
}

bool proofMatches(const QByteArray &secret, const QString &nonce, const QString &deviceId, const QString &proof)
{
    // An empty secret or nonce matches no proof at all.
    if (secret.isEmpty() || nonce.isEmpty())
        return false;
    const QByteArray expected = registrationProof(secret, nonce, deviceId).toLatin1();
    const QByteArray given = proof.toLatin1();
    // The sizes are compared first because the comparison reads given.size() bytes from both
    // sides. It takes the same time wherever they differ, so timing does not tell how much was
    // right. Upper-case hex does not match.
    return expected.size() == given.size() && CRYPTO_memcmp(expected.constData(), given.constData(), given.size()) == 0;
}

QString fingerprint(const QSslCertificate &certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

HostIdentity loadOrCreateHostIdentity(const QString &dir)
{
    QDir().mkpath(dir);
    const QString certPath = dir + QStringLiteral("/host_cert.pem");
    const QString keyPath = dir + QStringLiteral("/host_key.enc");
    QByteArray certPem = readAll(certPath);
    QByteArray keyPem;
    if (!certPem.isEmpty()) {
        const QString stored = QString::fromUtf8(readAll(keyPath));
        if (!stored.isEmpty())
            keyPem = base::ProtectedStore::instance().unprotect(stored).toUtf8();
    }
    // Certificate and key belong together, so losing either one replaces both. The fingerprint
    // changes with them, and clients that pinned the old one no longer accept this host.
    if (certPem.isEmpty() || keyPem.isEmpty()) {
        auto [c, k] = createSelfSigned();
        certPem = c;
        keyPem = k;
        // The key is written first: if a first start stops between the two writes, no certificate
        // exists and the next start makes a new pair.
        writeFile(keyPath, base::ProtectedStore::instance().protect(QString::fromUtf8(keyPem)).toUtf8());
        writeFile(certPath, certPem);
    }
    HostIdentity id;
    id.certificate = QSslCertificate(certPem, QSsl::Pem);
    id.key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (id.certificate.isNull() || id.key.isNull())
        throw base::Error(QStringLiteral("局域网证书无法读取"));
    id.fingerprint = fingerprint(id.certificate);
    return id;
}

QByteArray loadOrCreatePairingSecret(const QString &file)
{
    const QString stored = QString::fromUtf8(readAll(file)).trimmed();
    // A stored secret is never replaced here, as a new one would no longer fit the peers already
    // paired.
    if (!stored.isEmpty())
        return QByteArray::fromBase64(base::ProtectedStore::instance().unprotect(stored).toLatin1());
    const QByteArray secret = randomBytes(32);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Base64 because the store takes text; the 32 bytes become 44 characters.
    writeFile(file, base::ProtectedStore::instance().protect(QString::fromLatin1(secret.toBase64())).toUtf8());
    return secret;
}

} // namespace agent::lan_security
