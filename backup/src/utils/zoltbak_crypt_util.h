#pragma once

#include <QByteArray>
#include <QString>

namespace backup {

// AES-256-CTR with PKCS#7 padding under a PBKDF2-HMAC-SHA256 key. Other
// devices read what this writes, so the buffer and file formats are fixed:
// a buffer is IV ‖ ciphertext; a file is a run of records, each a 4-byte
// big-endian length and one encrypted 1 MiB chunk. Blocking: call it from
// background work.
class ZoltbakCryptUtil final
{
public:
    static constexpr qint64 chunkSize = 1048576;
    static constexpr int ivSize = 16;
    static constexpr int iterations = 10000;
    // Why a file did not decrypt, for the person; its detail follows in brackets.
    static inline const QString kUndecryptable = QStringLiteral("无法解密：文件已损坏，或不是用此空间的密钥加密的");

    ZoltbakCryptUtil(const QString &secretKey, const QString &secret);

    QByteArray encrypt(const QByteArray &plain) const;
    QByteArray decrypt(const QByteArray &data) const;
    void encryptFile(const QString &inputPath, const QString &outputPath) const;
    void decryptFile(const QString &inputPath, const QString &outputPath) const;

    QByteArray key() const { return _key; }

private:
    QString _secretKey;
    QString _secret;
    QByteArray _key;
};

} // namespace backup
