#include "app/view/desktop/settings/space/wizard/storage_connection_test.h"

#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "base/date_time.h"
#include "base/error.h"

#include <exception>

namespace tavrio {

QByteArray StorageConnectionTest::content()
{
    return (QStringLiteral("Tavrio Connection Test - ") + base::DateTime::now().toIso8601()).toUtf8();
}

bool StorageConnectionTest::listsEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

QCoro::Task<void> StorageConnectionTest::run(backup::ZoltbakStorageClientService &client)
{
    const QByteArray written = content();
    // The folder may be the user's own and hold files: then only the probe goes.
    bool heldNothing = true;
    try {
        heldNothing = (co_await client.listFiles(kFolder)).isEmpty();
    } catch (const std::exception &) {
        // Not there yet: the test makes it.
    }
    try {
        co_await client.createFolder(kFolder);
    } catch (const std::exception &) {
        // Object stores have no folders to make; the write decides.
    }
    std::exception_ptr failure;
    try {
        co_await client.writeFile(kFile, written);
        const std::optional<QByteArray> read = co_await client.readFile(kFile);
        if (!read)
            throw base::Error(kReadFailed);
        if (!listsEqual(*read, written))
            throw base::Error(kMismatch);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await removeProbe(client, heldNothing);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> StorageConnectionTest::removeProbe(backup::ZoltbakStorageClientService &client, bool heldNothing)
{
    try {
        co_await client.deleteFile(kFile);
    } catch (const std::exception &) {
        // A leftover test file is harmless; the outcome stands.
    }
    bool emptyNow = heldNothing;
    try {
        emptyNow = (co_await client.listFiles(kFolder)).isEmpty();
    } catch (const std::exception &) {
        // Unlisted: what was known before decides.
    }
    if (!emptyNow)
        co_return;
    try {
        co_await client.deleteFolder(kFolder);
    } catch (const std::exception &) {
        // An empty leftover folder is harmless too.
    }
}

} // namespace tavrio
