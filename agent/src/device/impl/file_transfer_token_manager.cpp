/*
 * Issues random single-use tickets for file transfers and redeems them from one table shared by
 * the whole process. The three generate methods go through issue, which stamps the expiry and
 * starts the clean-up timer when there is none. Redeeming removes the ticket first and judges it
 * afterwards; the timer only clears out those nobody came back for.
 */
#include "agent/src/device/impl/file_transfer_token_manager.h"

#include "agent/src/entity/lan_message.h"

#include "base/clock.h"
#include "base/reset_registry.h"

#include <QTimer>

#include <map>
#include <memory>

namespace agent {

namespace {

struct Table
{
    std::map<QString, FileTransferToken> tokens;
    std::unique_ptr<QTimer> cleanupTimer;
};

Table &table()
{
    static Table t;
    // The static makes the registration happen once, on first use of the table.
    [[maybe_unused]] static const bool registered = base::registerReset(&FileTransferTokenManager::resetForTesting);
    return t;
}

FileTransferToken issue(const QString &path, const QString &type, bool overwrite)
{
    Table &t = table();
    // Created with the first ticket rather than at start-up, and again with the next ticket after
    // a reset has deleted it.
    if (!t.cleanupTimer) {
        t.cleanupTimer = std::make_unique<QTimer>();
        t.cleanupTimer->setInterval(FileTransferTokenManager::cleanupIntervalMs);
        QObject::connect(t.cleanupTimer.get(), &QTimer::timeout, [] { FileTransferTokenManager::removeExpired(); });
        t.cleanupTimer->start();
    }
    FileTransferToken token;
    token.token = newUuid();
    token.path = path;
    token.type = type;
    // The clock counts microseconds: 300'000 ms times 1000 is 300'000'000, so a ticket lives five
    // minutes.
    token.expiresAtMicros = base::Clock::current().nowMicros() + FileTransferTokenManager::lifetimeMs * 1000;
    token.overwrite = overwrite;
    t.tokens[token.token] = token;
    return token;
}

} // namespace

bool FileTransferToken::isExpired() const
{
    // A ticket is still good at the exact microsecond of its expiry.
    return base::Clock::current().nowMicros() > expiresAtMicros;
}

FileTransferToken FileTransferTokenManager::generateUploadToken(const QString &path, bool overwrite)
{
    return issue(path, upload, overwrite);
}

FileTransferToken FileTransferTokenManager::generateDownloadToken(const QString &path)
{
    return issue(path, download, true);
}

FileTransferToken FileTransferTokenManager::generateCacheToken(const QString &type, const QString &fileId)
{
    // The cache id travels in the path field, so the type must be looked at before path is used as
    // a file.
    return issue(fileId, type, false);
}

std::optional<FileTransferToken> FileTransferTokenManager::validateAndConsume(const QString &token,
                                                                              const QString &type)
{
    auto &tokens = table().tokens;
    auto it = tokens.find(token);
    if (it == tokens.end())
        return std::nullopt;
    // Copied out because erase destroys the entry. Erasing before the checks means that a ticket
    // shown for the wrong type is used up too and cannot be tried again with the right one.
    FileTransferToken found = it->second;
    tokens.erase(it);
    if (found.isExpired() || found.type != type)
        return std::nullopt;
    return found;
}

int FileTransferTokenManager::size()
{
    // Expired tickets count until they are redeemed or a clean-up pass removes them.
    return int(table().tokens.size());
}

int FileTransferTokenManager::removeExpired()
{
    return int(std::erase_if(table().tokens, [](const auto &entry) { return entry.second.isExpired(); }));
}

void FileTransferTokenManager::resetForTesting()
{
    table().tokens.clear();
    table().cleanupTimer.reset();
}

} // namespace agent
