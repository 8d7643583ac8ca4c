#pragma once

#include "cloud_client/src/protocol/task_records.h"

#include <QVariantMap>

namespace tavrio::task_rows {

// The task tab's views see a task only as a map of these keys.
inline const QString kUuid = QStringLiteral("uuid");
inline const QString kName = QStringLiteral("name");
inline const QString kDescription = QStringLiteral("description");
inline const QString kTags = QStringLiteral("tags");
inline const QString kUrgency = QStringLiteral("urgency");
inline const QString kImportance = QStringLiteral("importance");
inline const QString kDifficulty = QStringLiteral("difficulty");
inline const QString kIsCompleted = QStringLiteral("isCompleted");
inline const QString kCreateTime = QStringLiteral("createTime");
inline const QString kCompleteDate = QStringLiteral("completeDate");
inline const QString kEstimatedTime = QStringLiteral("estimatedTime");
inline const QString kActualTime = QStringLiteral("actualTime");

// Missing values stay null variants; times become local QDateTime.
QVariantMap toRow(const cloud_client::ZoltTask &task);
// Only an exact true counts; null is pending.
bool isCompleted(const QVariantMap &row);
QString uuidOf(const QVariantMap &row);

} // namespace tavrio::task_rows
