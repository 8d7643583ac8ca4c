#pragma once

#include "backup/src/config/zoltbak_config.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace backup {

class ZoltbakCryptUtil;

enum class ZoltbakKeyVerdict
{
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
class ZoltbakKeyCheck final
{
public:
    // Objects tried, at most one message file of each device and one block of
    // each index, before the key counts as wrong: a device that wrote under a
    // wrong key, or a damaged object, must not refuse a right one.
    static constexpr int kMaxTried = 8;

    explicit ZoltbakKeyCheck(ZoltbakConfig config);

    // Reads a few message files and blocks, other devices' first. Throws on
    // storage failures: those prove nothing about the key.
    QCoro::Task<ZoltbakKeyVerdict> run();

    // This device already read the space under this very key; kept beside
    // the space's local tree, as a digest of the derived key only.
    bool verifiedBefore() const;
    void markVerified() const;

    // The first record of an encrypted file decrypts and holds gzip.
    static bool readsObject(const ZoltbakCryptUtil &crypt, const QByteArray &object);

private:
    QCoro::Task<QStringList> messageCandidates();
    QCoro::Task<QStringList> blockCandidates();
    QString markerPath() const;
    QString keyDigest() const;

    ZoltbakConfig _config;
};

} // namespace backup
