#pragma once

#include "base/date_time.h"
#include "base/json_util.h"
#include "cloud_client/src/protocol/uuid_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

// Call arguments on the wire: records through their toJson, times as UTC ISO
// text, UUIDs and URIs as text, durations in whole milliseconds, bytes as base64.
namespace cloud_client::wire {

inline base::Json encode(const QString &value) { return base::toStd(value); }
inline base::Json encode(bool value) { return value; }
inline base::Json encode(qint64 value) { return value; }
inline base::Json encode(int value) { return qint64(value); }
inline base::Json encode(double value) { return value; }
inline base::Json encode(const base::DateTime &value) { return base::toStd(value.toUtc().toIso8601()); }
inline base::Json encode(const UuidValue &value) { return base::toStd(value.toString()); }
inline base::Json encode(std::chrono::milliseconds value) { return qint64(value.count()); }
inline base::Json encode(const QByteArray &value) { return value.toBase64().toStdString(); }
inline base::Json encode(const QUrl &value) { return base::toStd(value.toString()); }

inline base::Json encode(const QStringList &value)
{
    base::Json list = base::Json::array();
    for (const QString &item : value)
        list.push_back(base::toStd(item));
    return list;
}

template<typename Record>
    requires requires(const Record &r) { r.toJson(); }
base::Json encode(const Record &value)
{
    return value.toJson();
}

template<typename T>
base::Json encode(const std::optional<T> &value)
{
    return value ? encode(*value) : base::Json();
}

} // namespace cloud_client::wire
