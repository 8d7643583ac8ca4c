#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_storage_file.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace backup {

class ZoltbakCryptUtil;

enum class ZoltbakKeyVerdict {
    // Something of the space decrypted under the key.
    readable,
    // Encrypted objects are there and none of those tried decrypts.
    unreadable,
    // Not encrypted, or nothing encrypted stored yet: the key is the space's first.
    nothingToRead,
};

// Whether a space's key reads what the other devices stored under its key id.
// A wrong secret decrypts into noise: each block and message failed on its
// own, and whatever the device wrote with it could be read by nobody.
// Only other devices' objects are evidence: this device's own were written
// under the key it has now, whether that key was right or not.
class ZoltbakKeyCheck final
{
public:
    // Message files tried of each other device; with the first block of its
    // index, a damaged file does not make a device's word unreadable.
    static constexpr int kMessagesPerDevice = 2;

    explicit ZoltbakKeyCheck(ZoltbakConfig config);

    // Tries the objects of every other device until one decrypts: a key that
    // reads one device's is never refused, however many devices wrote under
    // a wrong key. Throws, naming the object, when a read failed and none
    // read: the one that failed proves nothing about the key either way.
    QCoro::Task<ZoltbakKeyVerdict> run();

    // This device already read the space under this very key; kept beside
    // the space's local tree, as a digest of the derived key only.
    bool verifiedBefore() const;
    void markVerified() const;

    enum class ObjectVerdict {
        // Its first record decrypts and holds gzip.
        reads,
        // A whole record that does not decrypt: written under another key.
        wrongKey,
        // No record at all (cut, emptied, overwritten): no evidence either way.
        damaged,
    };
    static ObjectVerdict judgeObject(const ZoltbakCryptUtil &crypt, const QByteArray &object);
    // The first record of an encrypted file decrypts and holds gzip.
    static bool readsObject(const ZoltbakCryptUtil &crypt, const QByteArray &object);

private:
    QCoro::Task<QStringList> messageCandidates();
    QCoro::Task<QStringList> blockCandidates();
    // A listing; a 404 of a folder that `named` by another listing is a failure.
    QCoro::Task<QList<ZoltbakStorageFile>> list(QString path, bool named);
    // Keeps the first read that failed, naming its object; the storage gone ends the check at once.
    void noteFailure(const QString &path, const std::exception_ptr &failure);
    QString markerPath() const;
    QString keyDigest() const;

    ZoltbakConfig _config;
    QString _firstFailure;
};

} // namespace backup
