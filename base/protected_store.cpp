#include "base/protected_store.h"
#include "base/app_context.h"

#include "base/app_paths.h"
#include "base/crypto_library.h"
#include "base/reset_registry.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <qt6keychain/keychain.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace base {

namespace {

constexpr auto kPrefix = "enc:v1:";
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const char *const kKeychainService = "tavrio";
const char *const kKeychainKey = "master-key";

std::unique_ptr<ProtectedStore> &storage()
{
    static std::unique_ptr<ProtectedStore> store;
    return store;
}

QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1)
        throw ProtectedStoreError("random source failed");
    return out;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray seal(const QByteArray &key, const QByteArray &plain)
{
    const QByteArray nonce = randomBytes(kNonceSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    int len = 0;
    auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size())) != 1)
        throw ProtectedStoreError("encryption failed");
    int tail = 0;
    QByteArray tag(kTagSize, Qt::Uninitialized);
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + len, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        throw ProtectedStoreError("encryption failed");
    return nonce + cipher + tag;
}

QByteArray open(const QByteArray &key, const QByteArray &sealed)
{
    if (sealed.size() < kNonceSize + kTagSize)
        throw ProtectedStoreError("protected value is truncated");
    const QByteArray nonce = sealed.left(kNonceSize);
    const QByteArray tag = sealed.right(kTagSize);
    const QByteArray cipher = sealed.mid(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    int len = 0;
    auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                             reinterpret_cast<const unsigned char *>(cipher.constData()), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                               const_cast<char *>(tag.constData())) != 1)
        throw ProtectedStoreError("protected value does not decrypt");
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + len, &tail) != 1)
        throw ProtectedStoreError("protected value does not decrypt");
    return plain;
}

bool useFileBackend()
{
    return isIsolatedHome() || qEnvironmentVariable("TAVRIO_KEY_BACKEND") == u"file";
}

// Runs a keychain job to completion; the credential store answers over IPC.
bool runJob(QKeychain::Job &job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

ProtectedStore &ProtectedStore::instance()
{
    base::AppContext::checkLookup("ProtectedStore");
    auto &s = storage();
    if (!s)
        s.reset(new ProtectedStore());
    [[maybe_unused]] static const bool registered = base::registerReset(&ProtectedStore::resetForTesting);
    return *s;
}

void ProtectedStore::resetForTesting()
{
    storage().reset();
}

QString ProtectedStore::keyFilePath() const
{
    return dataRoot() + QStringLiteral("/keys/master.key");
}

bool ProtectedStore::isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(kPrefix));
}

QString ProtectedStore::protect(const QString &plain)
{
    if (plain.isNull())
        return plain;
    const QByteArray sealed = seal(masterKey(), plain.toUtf8());
    return QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString ProtectedStore::unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(strlen(kPrefix))).toLatin1());
    return QString::fromUtf8(open(masterKey(), sealed));
}

const QByteArray &ProtectedStore::masterKey()
{
    if (_key.isEmpty()) {
        if (!useFileBackend() && QCoreApplication::instance())
            _key = loadFromKeychain();
        if (_key.isEmpty())
            _key = loadFromFile();
    }
    return _key;
}

QByteArray ProtectedStore::loadFromKeychain()
{
    QKeychain::ReadPasswordJob read(QString::fromLatin1(kKeychainService));
    read.setAutoDelete(false);
    read.setKey(QString::fromLatin1(kKeychainKey));
    if (!runJob(read))
        return {};
    if (read.error() == QKeychain::NoError && read.binaryData().size() == kKeySize)
        return read.binaryData();
    if (read.error() != QKeychain::EntryNotFound)
        return {};
    const QByteArray key = randomBytes(kKeySize);
    QKeychain::WritePasswordJob write(QString::fromLatin1(kKeychainService));
    write.setAutoDelete(false);
    write.setKey(QString::fromLatin1(kKeychainKey));
    write.setBinaryData(key);
    if (!runJob(write) || write.error() != QKeychain::NoError)
        return {};
    return key;
}

QByteArray ProtectedStore::loadFromFile()
{
    const QString path = keyFilePath();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray key = existing.readAll();
        if (key.size() == kKeySize)
            return key;
        throw ProtectedStoreError("master key file is damaged: " + path.toStdString());
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw ProtectedStoreError("cannot create the key folder");
    const QByteArray key = randomBytes(kKeySize);
    // O_EXCL: never overwrite a key another process wrote meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        QFile raced(path);
        if (raced.open(QIODevice::ReadOnly) && raced.size() == kKeySize)
            return raced.readAll();
        throw ProtectedStoreError("cannot create the master key file");
    }
    const bool ok = ::write(fd, key.constData(), kKeySize) == kKeySize;
    ::close(fd);
    if (!ok)
        throw ProtectedStoreError("cannot write the master key file");
    return key;
}

} // namespace base
