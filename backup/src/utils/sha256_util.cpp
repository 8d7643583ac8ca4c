/*
 * Computes SHA-256 through OpenSSL, in one call for bytes in memory and in a read loop for files.
 * Text is hashed as its UTF-8 bytes, and the string-returning methods hex-encode a raw 32-byte
 * digest. A missing, unopenable or unreadable file throws with its path, so a digest never stands
 * for a file that could not be read.
 */
#include "backup/src/utils/sha256_util.h"

#include "backup/src/utils/backup_error.h"
#include "base/crypto_library.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace backup {

namespace {

struct MdDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

QByteArray digestOf(const QByteArray &bytes)
{
    QByteArray out(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char *>(out.data()),
                   &length, EVP_sha256(), nullptr) != 1)
        throw BackupError(QStringLiteral("sha256 failed"));
    return out;
}

} // namespace

QString Sha256Util::sha256(const QString &text)
{
    return sha256Bytes(text.toUtf8());
}

QString Sha256Util::sha256Bytes(const QByteArray &bytes)
{
    return QString::fromLatin1(digestOf(bytes).toHex());
}

QString Sha256Util::sha256File(const QString &path)
{
    return QString::fromLatin1(sha256FileDigest(path).toHex());
}

QByteArray Sha256Util::sha256FileDigest(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw fileSystemError(QStringLiteral("文件不存在"), path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), path);
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        throw BackupError(QStringLiteral("sha256 failed"));
    // Reading in 65536-byte pieces keeps memory use flat whatever the file's size. A file of
    // 150000 bytes takes reads of 65536, 65536 and 18928 bytes, then one of 0 bytes that ends the
    // loop.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            throw fileSystemError(file.errorString(), path);
        if (n == 0)
            break;
        EVP_DigestUpdate(ctx.get(), buffer.constData(), size_t(n));
    }
    QByteArray out(32, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &length);
    return out;
}

} // namespace backup
