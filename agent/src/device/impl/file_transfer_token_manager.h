#pragma once

#include <QString>

#include <optional>

namespace agent {

// One single-use ticket for an HTTP transfer through the LAN host.
struct FileTransferToken
{
    QString token;
    // The file on this machine; for tickets of the host's upload cache, the
    // cache id ("cacheDownload") or empty ("cacheUpload").
    QString path;
    QString type;
    qint64 expiresAtMicros = 0;
    bool overwrite = true;

    bool isExpired() const;
};

// Process-wide ticket table; touched only from the event loop.
class FileTransferTokenManager final
{
public:
    static inline const QString upload = QStringLiteral("upload");
    static inline const QString download = QStringLiteral("download");
    // Tickets of the host's upload cache, never valid for the file routes.
    static inline const QString cacheUpload = QStringLiteral("cacheUpload");
    static inline const QString cacheDownload = QStringLiteral("cacheDownload");

    static constexpr qint64 lifetimeMs = 300'000;
    static constexpr int cleanupIntervalMs = 60'000;

    static FileTransferToken generateUploadToken(const QString &path, bool overwrite);
    static FileTransferToken generateDownloadToken(const QString &path);
    static FileTransferToken generateCacheToken(const QString &type, const QString &fileId = {});
    // Removes the ticket whatever the outcome; gives it only when it existed,
    // has not expired and was made for `type`.
    static std::optional<FileTransferToken> validateAndConsume(const QString &token, const QString &type);

    static int size();
    // Runs one clean-up pass at once (the timer's work).
    static int removeExpired();
    static void resetForTesting();
};

} // namespace agent
