#pragma once

#include "base/date_time.h"
#include "base/json_util.h"
#include "cloud_client/src/protocol/uuid_value.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <type_traits>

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

template<typename T>
base::Json encode(const QList<T> &values)
{
    base::Json list = base::Json::array();
    for (const T &item : values)
        list.push_back(encode(item));
    return list;
}

template<typename T>
base::Json encode(const QSet<T> &values)
{
    base::Json list = base::Json::array();
    for (const T &item : values)
        list.push_back(encode(item));
    return list;
}

// A map keyed by text is an object; any other key kind becomes [{"k", "v"}].
template<typename K, typename V>
base::Json encode(const QMap<K, V> &values)
{
    if constexpr (std::is_same_v<K, QString>) {
        base::Json object = base::Json::object();
        for (auto it = values.begin(); it != values.end(); ++it)
            object[base::toStd(it.key())] = encode(it.value());
        return object;
    } else {
        base::Json list = base::Json::array();
        for (auto it = values.begin(); it != values.end(); ++it)
            list.push_back(base::Json{{"k", encode(it.key())}, {"v", encode(it.value())}});
        return list;
    }
}

} // namespace cloud_client::wire
