#pragma once

#include "app/service/sync/sync_task.h"
#include "app/service/sync/sync_timers.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "base/json_util.h"
#include "base/sql/row_map.h"
#include "base/testing/temp_home.h"

#include <QString>

namespace backup::test {
class FaultyProxy;
}

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrio::test {

// Two homes of one space (A and B, each its own folder and database) over a
// real storage server, with their real sync queues and bridges; the queues'
// pauses are fired by the test.
class TwoHomesQueueTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Both homes synced through `server` of `serverType`; or A, or both, local
    // only, to be given the storage later (giveStorage).
    void addHomes(const QString &serverType, const base::Json &server, bool aLocalOnly = false,
                  bool bLocalOnly = false);
    void giveStorage(const QString &space);
    // A WebDAV folder of the test's own on the shared rclone server, reached
    // through `through` (a proxy of the server) when given; false when rclone
    // is missing.
    bool useWebDav(const QString &through = {});
    // The server the WebDAV folders are on; empty when rclone is missing.
    QString webDavServer() const;
    // A WebDAV folder of the test's own through a proxy the test can make fail; null when rclone is missing.
    std::unique_ptr<backup::test::FaultyProxy> useWebDavThroughProxy();
    // A bucket of the test's own on the shared moto server, reached at
    // `endpoint` (the server itself when empty); false when moto is missing.
    bool useS3(const QString &endpoint = {});
    QString s3Endpoint() const;

    // Messages of `space` waiting for their upload (put off while the one before went).
    static bool messagesPending(const QString &space);
    // Fires the queues' pauses until neither queue runs and `done` holds.
    bool driveUntil(const std::function<bool()> &done, int ms = 60000);
    // Queues `operation` on `space` and runs its queue to the end: the task as it ended.
    SyncTask runTask(const QString &space, SyncOperation operation);
    // The queue's tasks of `space`, newest first.
    QList<SyncTask> tasks(const QString &space);

    QList<base::RowMap> rows(const QString &space, const QString &sql, const QList<base::SqlValue> &args = {});
    QString text(const QString &space, const QString &sql, const QString &uuid);
    QString createNote(const QString &space, const QString &title);
    void editNote(const QString &space, const QString &uuid, const QString &title);
    QString noteTitle(const QString &space, const QString &uuid);

    base::test::TempHome home;
    ManualSyncTimers timers;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a7");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b7");
    QString serverType;
    base::Json server;
    // The storage as an administrator reaches it, past any proxy.
    std::shared_ptr<backup::ZoltbakStorageClientService> storage;
};

} // namespace tavrio::test
