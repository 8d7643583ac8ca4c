/*
 * Turns a sync message into JSON and back, and writes one row as a block-file line. Writing puts
 * each field under a fixed key, with null for an empty optional; reading treats null and a missing
 * key alike, so messages that leave keys out can be read too. A value of the wrong kind stops the
 * reading with an exception, while an unfamiliar type name does not. Outgoing row changes start in
 * dataUpdate, which fills the fields that toJson then writes.
 */
#include "app/service/sync/zoltbak_sync_message.h"

#include <stdexcept>

namespace tavrio {

namespace {

// Indexed by the enumerator's value, so the order must match ZoltbakMessageType: fullSyncRequest
// is 2 and takes the third name. A new enumerator needs its name at the same position, because the
// lookup by index has no bounds check.
constexpr const char *kTypeNames[] = {"dataUpdate", "dataDelete", "fullSyncRequest",
                                      "fullSyncResponse", "heartbeat", "custom"};

base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json(nullptr);
}

// An absent key and a null both give nullopt, while "" gives a present but empty text. A number or
// boolean is refused, not converted, and the key goes into the error so the bad field can be
// found.
std::optional<QString> readText(const base::Json &json, const char *key)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string("sync message: ") + key + " is not a text");
    return base::fromStd(it->get<std::string>());
}

} // namespace

QString zoltbakMessageTypeName(ZoltbakMessageType type)
{
    return QString::fromLatin1(kTypeNames[int(type)]);
}

base::Json ZoltbakSyncMessage::toJson() const
{
    base::Json json = base::Json::object();
    json["type"] = base::toStd(zoltbakMessageTypeName(type));
    json["content"] = textOrNull(content);
    json["dataType"] = textOrNull(dataType);
    // An empty list is written as [] and an absent one as null, so the reader can tell "no ids"
    // from "not given".
    if (dataUuids) {
        base::Json ids = base::Json::array();
        for (const QString &id : *dataUuids)
            ids.push_back(base::toStd(id));
        json["dataUuids"] = ids;
    } else {
        json["dataUuids"] = nullptr;
    }
    if (dataList) {
        base::Json rows = base::Json::array();
        for (const SyncRow &row : *dataList)
            rows.push_back(row);
        json["dataList"] = std::move(rows);
    } else {
        json["dataList"] = nullptr;
    }
    json["fromSpaceId"] = textOrNull(fromSpaceId);
    json["toSpaceId"] = textOrNull(toSpaceId);
    json["timestamp"] = base::toStd(timestamp.toLocal().toIso8601());
    json["extra"] = extra ? *extra : base::Json(nullptr);
    return json;
}

ZoltbakSyncMessage ZoltbakSyncMessage::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("sync message is not an object");
    ZoltbakSyncMessage m;
    // Set before the search, which overwrites it only on an exact match: "heartbeat" matches at
    // index 4 and gives ZoltbakMessageType(4), while "Heartbeat" matches nothing and stays custom.
    m.type = ZoltbakMessageType::custom;
    if (auto it = json.find("type"); it != json.end() && it->is_string()) {
        const std::string name = it->get<std::string>();
        for (int i = 0; i < int(std::size(kTypeNames)); ++i) {
            if (name == kTypeNames[i])
                m.type = ZoltbakMessageType(i);
        }
    }
    m.content = readText(json, "content");
    m.dataType = readText(json, "dataType");
    m.fromSpaceId = readText(json, "fromSpaceId");
    m.toSpaceId = readText(json, "toSpaceId");
    // The ids are collected in a local list first; a single entry that is not a text refuses the
    // whole message.
    if (auto it = json.find("dataUuids"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw std::invalid_argument("sync message: dataUuids is not a list");
        QStringList ids;
        for (const auto &id : *it) {
            if (!id.is_string())
                throw std::invalid_argument("sync message: dataUuids holds a non-text");
            ids << base::fromStd(id.get<std::string>());
        }
        m.dataUuids = ids;
    }
    if (auto it = json.find("dataList"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw std::invalid_argument("sync message: dataList is not a list");
        std::vector<SyncRow> rows;
        for (const auto &row : *it) {
            // Only the outer shape of a row is checked here. Its column values are kept as they
            // came, so whoever stores the row has to check them.
            if (!row.is_object())
                throw std::invalid_argument("sync message: dataList holds a non-object");
            rows.push_back(row);
        }
        m.dataList = std::move(rows);
    }
    if (auto it = json.find("extra"); it != json.end() && !it->is_null()) {
        if (!it->is_object())
            throw std::invalid_argument("sync message: extra is not an object");
        m.extra = *it;
    }
    if (auto it = json.find("timestamp"); it != json.end() && !it->is_null()) {
        // A timestamp that is not a text becomes nullopt without a parse, and so fails in the same
        // way as a text that does not parse. Only an absent or null one takes the time of reading.
        const auto parsed = it->is_string() ? base::DateTime::parse(base::fromStd(it->get<std::string>()))
                                            : std::nullopt;
        if (!parsed)
            throw std::invalid_argument("sync message: timestamp does not parse");
        m.timestamp = *parsed;
    } else {
        m.timestamp = base::DateTime::now();
    }
    return m;
}

// The content, toSpaceId and extra fields stay empty and go out as null. The uuids are taken as
// given, without a comparison with the rows.
ZoltbakSyncMessage ZoltbakSyncMessage::dataUpdate(std::vector<SyncRow> rows, const QString &dataType,
                                                  const QStringList &uuids, const QString &fromSpaceId)
{
    ZoltbakSyncMessage m;
    m.type = ZoltbakMessageType::dataUpdate;
    m.dataType = dataType;
    m.dataUuids = uuids;
    m.dataList = std::move(rows);
    m.fromSpaceId = fromSpaceId;
    m.timestamp = base::DateTime::now();
    return m;
}

// The row is turned into text first and then stored as a string, so it is encoded twice: {"a":1}
// ends up as "{\"a\":1}" under content. A reader has to parse the line and then parse content
// again.
QString makeBlockLine(ZoltbakDataType type, const SyncRow &row)
{
    base::Json line = base::Json::object();
    line["type"] = base::toStd(zoltbakDataTypeName(type));
    line["content"] = row.dump();
    return base::jsonToString(line);
}

} // namespace tavrio
