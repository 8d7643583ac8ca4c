#pragma once

#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace tavrio::content {

// Tags are one text: a JSON list of names taken as it stands, otherwise names
// separated by "," (trimmed, empty pieces dropped).
QStringList readTagNames(const std::optional<QString> &tags);

// The id of the user signed in to the cloud server, as decimal text.
std::optional<QString> signedInUserId();
void setSignedInUserIdForTesting(std::optional<std::optional<QString>> id);

// Runs a started task to its end without anyone waiting; a failure is only
// printed, prefixed by the label.
void startDetached(QCoro::Task<void> task, QString failureLabel);
// How many of those are still running (tests wait for none before they reset).
int runningDetached();

// Hands rows to the space's backup bridge and waits for it; with a change
// kind, publishes that event afterwards. Empty rows do nothing.
QCoro::Task<void> pushRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows,
                           std::optional<DataChangeType> changeType = std::nullopt);

// The bridge call is started, not awaited; with a change kind the event is
// published right after the start.
QCoro::Task<void> pushRowsDetached(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows,
                                   std::optional<DataChangeType> changeType = std::nullopt);

// Starts an update event for the rows, not awaited. Empty rows do nothing.
void announceUpdate(ZoltbakDataType type, std::vector<base::Json> rows);

// Marks a record deleted by the signed-in user at one instant.
template<typename Record>
void stampDeleted(Record &record, const base::DateTime &at, const std::optional<QString> &user)
{
    record.deleted = true;
    record.deleteTime = at;
    record.updateTime = at;
    record.deleteBy = user;
    record.updateBy = user;
}

template<typename Record>
void stampUpdated(Record &record, const base::DateTime &at, const std::optional<QString> &user)
{
    record.updateTime = at;
    record.updateBy = user;
}

template<typename Record>
std::vector<base::Json> rowsOf(const QList<Record> &records)
{
    std::vector<base::Json> rows;
    rows.reserve(records.size());
    for (const auto &record : records)
        rows.push_back(record.toJson());
    return rows;
}

template<typename Record>
std::vector<base::Json> rowsOf(const Record &record)
{
    return {record.toJson()};
}

} // namespace tavrio::content
