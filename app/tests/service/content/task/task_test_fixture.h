#pragma once

#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "base/clock.h"

#include <QString>

namespace tavrio::test {

// The task service of space "sp" over a fresh database, "now" pinned.
class TaskServiceTest : public ContentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TaskServiceImpl &service() { return TaskServiceImpl::getInstance(spaceId); }
    // One integer read straight from the space file (a second connection).
    // Settles until the bridge has seen `count` pushes (its first send fills the merge store first).
    void settleForPushes(qsizetype count, int timeoutMs = 5000);
    qint64 scalar(const QString &sqlText) const;
    void exec(const QString &sqlText) const;

    static cloud_client::ZoltTask makeTask(const QString &name, std::optional<QString> tags = std::nullopt);
    static cloud_client::ZoltTaskNode makeNode(const QString &taskId, const QString &name);
    // Every event so far is one update of this type; answers their rows.
    std::vector<base::Json> onlyUpdateRows(ZoltbakDataType type) const;

    // 2024-03-10T12:00:00Z
    base::FixedClock clock{qint64(1710072000000) * 1000};
};

} // namespace tavrio::test
