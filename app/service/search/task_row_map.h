#pragma once

#include "cloud_client/src/protocol/task_records.h"

#include <QVariantMap>

namespace tavrio::global_search {

// A task as its search hit keeps it: exactly "uuid", "name", "description",
// "tags", "createTime" (a local QDateTime) and "isCompleted"; absent values
// are null variants.
QVariantMap taskRowMap(const cloud_client::ZoltTask &task);

} // namespace tavrio::global_search
