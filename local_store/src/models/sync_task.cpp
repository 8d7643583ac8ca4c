#include "local_store/src/models/sync_task.h"

#include "base/clock.h"

#include <array>

namespace local_store {

namespace {

constexpr std::array<const char *, 3> kTypes = {"data", "file", "message"};
constexpr std::array<const char *, 7> kOperations = {"upload", "download", "sync", "syncImport",
                                                     "syncTimer", "reload", "uploadCached"};
constexpr std::array<const char *, 5> kStatuses = {"pending", "running", "completed", "failed", "cancelled"};

template<typename E, size_t N>
E parseEnum(const std::array<const char *, N> &names, const std::optional<QString> &text, E fallback)
{
    if (!text)
        return fallback;
    const QString lower = text->toLower();
    for (size_t i = 0; i < N; ++i) {
        if (lower == QString::fromLatin1(names[i]).toLower())
            return E(i);
    }
    return fallback;
}

} // namespace

QString toText(SyncTaskType type) { return QString::fromLatin1(kTypes[size_t(type)]); }
QString toText(SyncOperation operation) { return QString::fromLatin1(kOperations[size_t(operation)]); }
QString toText(SyncTaskStatus status) { return QString::fromLatin1(kStatuses[size_t(status)]); }

SyncTaskType syncTaskTypeFrom(const std::optional<QString> &text)
{
    return parseEnum(kTypes, text, SyncTaskType::data);
}

SyncOperation syncOperationFrom(const std::optional<QString> &text)
{
    return parseEnum(kOperations, text, SyncOperation::sync);
}

SyncTaskStatus syncTaskStatusFrom(const std::optional<QString> &text)
{
    return parseEnum(kStatuses, text, SyncTaskStatus::pending);
}

SyncTask SyncTask::fromMap(const base::RowMap &row)
{
    const qint64 now = base::Clock::current().nowMs();
    SyncTask t;
    t.id = row.optInt(QStringLiteral("id"));
    t.taskId = row.requireText(QStringLiteral("taskId"));
    t.type = syncTaskTypeFrom(row.optText(QStringLiteral("type")));
    t.dataType = row.optText(QStringLiteral("dataType"));
    t.operation = syncOperationFrom(row.optText(QStringLiteral("operation")));
    t.targetUuids = row.optText(QStringLiteral("targetUuids")).value_or(QStringLiteral("[]"));
    t.status = syncTaskStatusFrom(row.optText(QStringLiteral("status")));
    t.progress = row.optInt(QStringLiteral("progress")).value_or(0);
    t.errorMessage = row.optText(QStringLiteral("errorMessage"));
    t.retryCount = row.optInt(QStringLiteral("retryCount")).value_or(0);
    t.maxRetryCount = row.optInt(QStringLiteral("maxRetryCount")).value_or(3);
    t.deletable = row.optInt(QStringLiteral("deletable"));
    t.createdAt = row.optInt(QStringLiteral("createdAt")).value_or(now);
    t.updatedAt = row.optInt(QStringLiteral("updatedAt")).value_or(now);
    t.completedAt = row.optInt(QStringLiteral("completedAt"));
    return t;
}

static base::SqlValue opt(const std::optional<qint64> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
static base::SqlValue opt(const std::optional<QString> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }

base::RowMap SyncTask::toMap() const
{
    base::RowMap m;
    m.append(QStringLiteral("id"), opt(id));
    m.append(QStringLiteral("taskId"), taskId);
    m.append(QStringLiteral("type"), toText(type));
    m.append(QStringLiteral("dataType"), opt(dataType));
    m.append(QStringLiteral("operation"), toText(operation));
    m.append(QStringLiteral("targetUuids"), targetUuids);
    m.append(QStringLiteral("status"), toText(status));
    m.append(QStringLiteral("progress"), progress);
    m.append(QStringLiteral("errorMessage"), opt(errorMessage));
    m.append(QStringLiteral("retryCount"), retryCount);
    m.append(QStringLiteral("maxRetryCount"), maxRetryCount);
    m.append(QStringLiteral("deletable"), opt(deletable));
    m.append(QStringLiteral("createdAt"), createdAt);
    m.append(QStringLiteral("updatedAt"), updatedAt);
    m.append(QStringLiteral("completedAt"), opt(completedAt));
    return m;
}

SyncTask SyncTask::copyWith(qint64 updatedAt_, const Changes &changes) const
{
    SyncTask copy = *this;
    copy.updatedAt = updatedAt_;
    if (changes.status)
        copy.status = *changes.status;
    if (changes.progress)
        copy.progress = *changes.progress;
    if (changes.errorMessage)
        copy.errorMessage = changes.errorMessage;
    if (changes.retryCount)
        copy.retryCount = *changes.retryCount;
    if (changes.completedAt)
        copy.completedAt = changes.completedAt;
    return copy;
}

QStringList SyncTask::targetUuidList() const
{
    if (targetUuids.isEmpty() || targetUuids == QStringLiteral("[]") || targetUuids.size() < 2)
        return {};
    const QString inner = targetUuids.mid(1, targetUuids.size() - 2);
    QStringList out;
    for (QString piece : inner.split(QLatin1Char(','))) {
        piece = piece.trimmed();
        piece.remove(QLatin1Char('"'));
        piece.remove(QLatin1Char('\''));
        if (!piece.isEmpty())
            out.append(piece);
    }
    return out;
}

bool SyncTask::isFinished() const
{
    return status == SyncTaskStatus::completed || status == SyncTaskStatus::failed
        || status == SyncTaskStatus::cancelled;
}

} // namespace local_store
