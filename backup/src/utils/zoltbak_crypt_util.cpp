/*
 * Derives one 32-byte key in the constructor and uses it for buffers and files alike. The buffer
 * methods pad, transform and carry a random IV in front; the file methods cut the data into
 * chunks, pass each through the buffer methods and frame it with its length. A file method that
 * fails after it has begun removes its output, so no partial file stays behind.
 */
#include "backup/src/utils/zoltbak_crypt_util.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "base/crypto_library.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace backup {

namespace {

struct CtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Takes the earliest code off the calling thread's OpenSSL error queue. ERR_get_error removes what
// it returns, so call this once per failure; an empty queue gives the generic text.
QString opensslError()
{
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return QStringLiteral("openssl error");
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

// CTR is its own inverse; one routine serves both directions.
QByteArray ctrTransform(const QByteArray &key, const QByteArray &iv, const QByteArray &input)
{
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw BackupError(opensslError());
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData()))
        != 1)
        throw BackupError(opensslError());
    // CTR gives as many bytes as it takes in. The 16 spare bytes only leave the final call room,
    // and the resize below cuts the buffer to what was written.
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                          reinterpret_cast<const unsigned char *>(input.constData()), int(input.size()))
        != 1)
        throw BackupError(opensslError());
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &tail) != 1)
        throw BackupError(opensslError());
    out.resize(written + tail);
    return out;
}

// Needs at least four bytes, which decryptFile checks before calling. The bytes 00 10 00 20 give
// 1048608, the record length of a full chunk: 16 for the IV, 1048576 of data and 16 of padding.
quint32 readBigEndian32(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray out(4, Qt::Uninitialized);
    out[0] = char((value >> 24) & 0xff);
    out[1] = char((value >> 16) & 0xff);
    out[2] = char((value >> 8) & 0xff);
    out[3] = char(value & 0xff);
    return out;
}

} // namespace

// The secret is the password and the secret key is the salt, so both must match for another
// instance to reach the same key. Changing the iteration count or the text encoding changes the
// key too, and what was written before no longer decrypts.
ZoltbakCryptUtil::ZoltbakCryptUtil(const QString &secretKey, const QString &secret)
    : _secretKey(secretKey), _secret(secret)
{
    if (secretKey.isEmpty() || secret.isEmpty())
        throw InvalidArgumentError(QStringLiteral("密钥不能为空"));
    const QByteArray password = secret.toUtf8();
    const QByteArray salt = secretKey.toUtf8();
    _key.resize(32);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), 32, reinterpret_cast<unsigned char *>(_key.data()))
        != 1)
        throw BackupError(QString(QStringLiteral("密钥派生失败: ") + opensslError()));
}

// Empty input comes back empty, with neither IV nor padding, and decrypt mirrors that. Other input
// grows by the IV and 1 to 16 bytes of padding.
QByteArray ZoltbakCryptUtil::encrypt(const QByteArray &plain) const
{
    if (plain.isEmpty())
        return plain;
    try {
        // A new IV for each call keeps chunks under the same key from sharing a key stream, so
        // equal chunks give different records.
        QByteArray iv(ivSize, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), ivSize) != 1)
            throw BackupError(opensslError());
        // The padding is never zero bytes long, so decrypt can rely on the last byte being its
        // length. Five bytes get 11 more; 32 bytes get a whole block of 16.
        const int pad = 16 - int(plain.size() % 16);
        QByteArray padded = plain;
        padded.append(pad, char(pad));
        return iv + ctrTransform(_key, iv, padded);
    } catch (const std::exception &e) {
        throw BackupError(QString(QStringLiteral("加密失败: ") + errorText(e)));
    }
}

QByteArray ZoltbakCryptUtil::decrypt(const QByteArray &data) const
{
    if (data.isEmpty())
        return data;
    if (data.size() < ivSize)
        throw InvalidArgumentError(QStringLiteral("加密数据格式错误：数据长度不足"));
    try {
        const QByteArray iv = data.left(ivSize);
        const QByteArray cipher = data.mid(ivSize);
        // The padding makes each ciphertext a whole number of blocks, at least one. The empty
        // check also has to come before plain.back() below, which needs a byte to read.
        if (cipher.isEmpty() || cipher.size() % 16 != 0)
            throw BackupError(QStringLiteral("密文长度不是16字节的整数倍"));
        QByteArray plain = ctrTransform(_key, iv, cipher);
        const int pad = static_cast<unsigned char>(plain.back());
        if (pad < 1 || pad > 16)
            throw BackupError(QStringLiteral("填充无效"));
        for (qsizetype i = plain.size() - pad; i < plain.size(); ++i) {
            if (static_cast<unsigned char>(plain.at(i)) != pad)
                throw BackupError(QStringLiteral("填充无效"));
        }
        plain.chop(pad);
        return plain;
    } catch (const std::exception &e) {
        throw BackupError(QString(QStringLiteral("解密失败: ") + errorText(e)));
    }
}

// An input of 2621440 bytes becomes chunks of 1048576, 1048576 and 524288 bytes. Each gains a
// 4-byte length, an IV and 16 bytes of padding, so the output has 2621548 bytes. An empty input
// gives an empty output, which decryptFile turns back into an empty file.
void ZoltbakCryptUtil::encryptFile(const QString &inputPath, const QString &outputPath) const
{
    // Checked before the try block, so a missing input leaves a file already at the output path
    // untouched.
    if (!QFile::exists(inputPath))
        throw fileSystemError(QString(QStringLiteral("输入文件不存在: ") + inputPath), inputPath);
    QFile input(inputPath);
    QFile output(outputPath);
    try {
        FileUtils::createParentDir(outputPath);
        if (!input.open(QIODevice::ReadOnly))
            throw BackupError(input.errorString());
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw BackupError(output.errorString());
        const qint64 size = input.size();
        qint64 offset = 0;
        while (offset < size) {
            const qint64 want = std::min(size - offset, chunkSize);
            const QByteArray chunk = input.read(want);
            if (chunk.isEmpty())
                break;
            const QByteArray record = encrypt(chunk);
            if (output.write(bigEndian32(quint32(record.size()))) != 4 || output.write(record) != record.size())
                throw BackupError(output.errorString());
            offset += want;
        }
        input.close();
        // Writes are buffered, so a full disk may first show here; without this check the method
        // would report success for a file cut short.
        if (!output.flush())
            throw BackupError(output.errorString());
        output.close();
    } catch (const std::exception &e) {
        input.close();
        output.close();
        QFile::remove(outputPath);
        throw BackupError(QString(QStringLiteral("文件加密失败: ") + errorText(e)));
    }
}

void ZoltbakCryptUtil::decryptFile(const QString &inputPath, const QString &outputPath) const
{
    if (!QFile::exists(inputPath))
        throw fileSystemError(QString(QStringLiteral("输入文件不存在: ") + inputPath), inputPath);
    QFile input(inputPath);
    QFile output(outputPath);
    auto cleanUp = [&] {
        input.close();
        output.close();
        QFile::remove(outputPath);
    };
    try {
        FileUtils::createParentDir(outputPath);
        if (!input.open(QIODevice::ReadOnly))
            throw fileSystemError(input.errorString(), inputPath);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw fileSystemError(output.errorString(), outputPath);
        const qint64 size = input.size();
        qint64 position = 0;
        while (position < size) {
            if (size - position < 4)
                throw InvalidArgumentError(QStringLiteral("文件格式错误：数据不完整"));
            const QByteArray lengthBytes = input.read(4);
            if (lengthBytes.size() != 4)
                throw InvalidArgumentError(QStringLiteral("文件格式错误：无法读取长度字段"));
            const quint32 length = readBigEndian32(lengthBytes);
            // Refused before the read, so a garbage length cannot ask for a buffer of up to 4 GiB.
            if (qint64(length) > size)
                throw InvalidArgumentError(QString(QStringLiteral("无效的块长度: ") + QString::number(length)));
            // Counts the length field and its record together; the loop ends when the position
            // lands exactly on the file's size.
            position += 4 + qint64(length);
            if (position > size)
                throw InvalidArgumentError(QStringLiteral("文件格式错误：数据不完整"));
            const QByteArray record = input.read(length);
            if (record.size() != qint64(length))
                throw InvalidArgumentError(QStringLiteral("文件格式错误：无法读取完整的数据块"));
            const QByteArray plain = decrypt(record);
            if (output.write(plain) != plain.size())
                throw fileSystemError(output.errorString(), outputPath);
        }
        input.close();
        if (!output.flush())
            throw fileSystemError(output.errorString(), outputPath);
        // Must stand before the general handler: a disk or permission error keeps its own type and
        // text instead of being reported as a file that cannot be decrypted.
        output.close();
    } catch (const FileSystemError &) {
        cleanUp();
        throw;
    } catch (const std::exception &e) {
        cleanUp();
        // Bytes that passed their checksum yet are no file this space's key
        // wrote: the person reads what that means, the detail after it.
        throw InvalidArgumentError(
            QString(kUndecryptable + QStringLiteral("（") + errorText(e) + QStringLiteral("）")));
    }
}

} // namespace backup
