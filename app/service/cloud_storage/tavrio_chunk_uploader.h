#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavrio {

// Sends one byte range of an object (or a whole small object) to the cloud
// server's storage route in one POST, with up to three attempts.
struct TavrioChunkUploader
{
    QUrl url;
    QString authorization;
    QString path;
    std::optional<qint64> startPos;
    // Inclusive.
    std::optional<qint64> endPos;
    std::optional<qint64> maxSize;
    int attempts = 3;
    int retryDelay = 1000;

    // True when the server answered 200.
    QCoro::Task<bool> uploadByteData(QByteArray bytes) const;
};

// The same request for a user's avatar image: method "uploadAvatar", no path or range.
struct TavrioAvatarUploader
{
    QUrl url;
    QString authorization;
    int attempts = 3;
    int retryDelay = 1000;

    QCoro::Task<bool> uploadByteData(QByteArray bytes) const;
};

} // namespace tavrio
