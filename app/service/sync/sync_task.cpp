/*
 * Maps the sync enums to their stored names and back, and renders a task as JSON or as a one-line
 * text. Both directions read the same tables, so a name written by one function is read back by
 * its counterpart as the same value. The tables are indexed by the enum's number, which ties their
 * order to the enums in the header. The JSON form builds on these name functions and writes unset
 * optional fields as null.
 */
#include "app/service/sync/sync_task.h"

#include <array>

namespace tavrio {

namespace {

// An entry's position is its enumerator's number: "file" at index 1 is SyncTaskType::file.
// Reordering only the enum or only the table still compiles but gives wrong names.
constexpr std::array<const char *, kSyncTaskTypeCount> kTypeNames = {"data", "file", "message"};
constexpr std::array<const char *, kSyncOperationCount> kOperationNames = {
    "upload", "download", "sync", "syncImport", "syncTimer", "reload", "uploadCached"};
constexpr std::array<const char *, kSyncTaskStatusCount> kStatusNames = {"pending", "running", "completed", "failed",
                                                                         "cancelled"};
// DataType has no count constant, so the 15 is kept by hand here and for the labels. A new kind
// needs an entry in both tables at the same index.
constexpr std::array<const char *, 15> kDataTypeNames = {
    "file", "link", "linkSet", "docRepository", "docGroup", "docNode", "docNodeContent", "task",
    "note", "tag", "attachment", "comment", "user", "space", "other"};
constexpr std::array<const char *, 15> kDataTypeLabels = {
    "文件", "链接", "链接集", "文档仓库", "文档分组", "文档节点", "文档内容", "任务",
    "笔记", "标签", "附件", "评论", "用户", "空间", "其他"};

// Compares case-sensitively and turns the matching index into the enum value. "syncTimer" matches
// at i = 4, which is SyncOperation::syncTimer; "SyncTimer" matches nothing and gives nullopt.
template<typename E, std::size_t N>
std::optional<E> fromName(const std::array<const char *, N> &names, const QString &name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return E(i);
    }
    return std::nullopt;
}

} // namespace

// The name functions index without a range check, so the value must be a declared enumerator.
QString syncTaskTypeName(SyncTaskType value) { return QString::fromLatin1(kTypeNames[std::size_t(value)]); }
QString syncOperationName(SyncOperation value) { return QString::fromLatin1(kOperationNames[std::size_t(value)]); }
QString syncTaskStatusName(SyncTaskStatus value) { return QString::fromLatin1(kStatusNames[std::size_t(value)]); }
QString dataTypeName(DataType value) { return QString::fromLatin1(kDataTypeNames[std::size_t(value)]); }
// The labels are not Latin-1, so they need fromUtf8; fromLatin1 would turn each byte into a
// character.
QString dataTypeLabel(DataType value) { return QString::fromUtf8(kDataTypeLabels[std::size_t(value)]); }

std::optional<SyncTaskType> syncTaskTypeFromName(const QString &name)
{
    return fromName<SyncTaskType>(kTypeNames, name);
}

std::optional<SyncOperation> syncOperationFromName(const QString &name)
{
    return fromName<SyncOperation>(kOperationNames, name);
}

std::optional<SyncTaskStatus> syncTaskStatusFromName(const QString &name)
{
    return fromName<SyncTaskStatus>(kStatusNames, name);
}

DataType dataTypeFromName(const QString &name)
{
    return fromName<DataType>(kDataTypeNames, name).value_or(DataType::other);
}

base::Json SyncTask::toJson() const
{
    base::Json json = base::Json::object();
    json["taskId"] = base::toStd(taskId);
    json["type"] = base::toStd(syncTaskTypeName(type));
    json["dataType"] = dataType ? base::Json(base::toStd(dataTypeName(*dataType))) : base::Json(nullptr);
    json["operation"] = base::toStd(syncOperationName(operation));
    base::Json targets = base::Json::array();
    // Starting from an explicit array makes a task without targets write [] and not null.
    for (const QString &id : targetUuids)
        targets.push_back(base::toStd(id));
    json["targetUuids"] = targets;
    json["status"] = base::toStd(syncTaskStatusName(status));
    json["progress"] = progress;
    json["errorMessage"] = errorMessage ? base::Json(base::toStd(*errorMessage)) : base::Json(nullptr);
    json["retryCount"] = retryCount;
    json["maxRetryCount"] = maxRetryCount;
    json["deletable"] = deletable;
    json["createdAt"] = base::toStd(createdAt.toLocal().toIso8601());
    json["updatedAt"] = base::toStd(updatedAt.toLocal().toIso8601());
    json["completedAt"] = completedAt ? base::Json(base::toStd(completedAt->toLocal().toIso8601())) : base::Json(nullptr);
    return json;
}

QString SyncTask::toString() const
{
    return QStringLiteral("SyncTask(taskId: ") + taskId + QStringLiteral(", type: SyncTaskType.") + syncTaskTypeName(type)
        + QStringLiteral(", status: SyncTaskStatus.") + syncTaskStatusName(status) + QStringLiteral(", progress: ")
        + QString::number(progress) + QStringLiteral("%)");
}

} // namespace tavrio
