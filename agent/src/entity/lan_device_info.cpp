/*
 * Describes a device as JSON, reads that form back, and derives a description from a connection's
 * record. name, ip and connectedAt are written as null when absent, the other optional fields are
 * left out, and fromMap treats both forms alike. The helpers carry that rule: member finds a
 * usable value, text also checks its kind, and wrongKind reports a mismatch.
 */
#include "agent/src/entity/lan_device_info.h"

#include "agent/src/entity/lan_client.h"
#include "agent/src/persistence/state_error.h"

#include "base/date_time.h"

namespace agent {

namespace {

// A missing key and a null both give nullptr. The pointer leads into the map itself, so it holds
// only while the map lives unchanged.
const base::Json *member(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *kind)
{
    throw TypeError(QStringLiteral("%1: expected %2").arg(QLatin1String(key), QLatin1String(kind)));
}

std::optional<QString> text(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "text");
    return base::fromStd(v->get<std::string>());
}

} // namespace

base::Json LanDeviceInfo::toMap() const
{
    auto orNull = [](const std::optional<QString> &v) { return v ? base::Json(base::toStd(*v)) : base::Json(); };
    base::Json j = base::Json::object();
    j["id"] = base::toStd(id);
    j["name"] = orNull(name);
    j["ip"] = orNull(ip);
    // The test is for presence, so a time of 0 is written as a date in 1970 and not as null.
    j["connectedAt"] = connectedAtMicros
        ? base::Json(base::toStd(base::DateTime::fromMicros(*connectedAtMicros).toIso8601()))
        : base::Json();
    j["isHost"] = isHost;
    auto put = [&j](const char *key, const std::optional<QString> &v) {
        if (v)
            j[key] = base::toStd(*v);
    };
    put("type", type);
    put("os", os);
    put("osVersion", osVersion);
    put("appVersion", appVersion);
    put("platform", platform);
    put("deviceId", deviceId);
    // A count of 0 is written too; only an unknown count is left out.
    if (employeeCount)
        j["employeeCount"] = *employeeCount;
    put("status", status);
    return j;
}

LanDeviceInfo LanDeviceInfo::fromMap(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("device map is not an object"));
    LanDeviceInfo d;
    d.deviceId = text(map, "deviceId");
    auto rawId = text(map, "id");
    // The device id wins over the plain id: {"id": "c1", "deviceId": "d7"} gives id "d7".
    // LanClient::toJson writes both keys, so a registered client's map is read here under its
    // device id. With neither key the id is empty and nothing is thrown.
    d.id = d.deviceId ? *d.deviceId : rawId.value_or(QString());
    d.name = text(map, "name");
    d.ip = text(map, "ip");
    if (auto at = text(map, "connectedAt")) {
        auto parsed = base::DateTime::parse(*at);
        // An unreadable time is a TypeError here, not the FormatError that the permission request
        // and the state snapshot throw, so a caller has one kind to catch.
        if (!parsed)
            throw TypeError(QStringLiteral("connectedAt: not an ISO 8601 time"));
        d.connectedAtMicros = parsed->micros();
    }
    if (const base::Json *h = member(map, "isHost")) {
        if (!h->is_boolean())
            wrongKind("isHost", "boolean");
        d.isHost = h->get<bool>();
    }
    d.type = text(map, "type");
    d.os = text(map, "os");
    d.osVersion = text(map, "osVersion");
    d.appVersion = text(map, "appVersion");
    d.platform = text(map, "platform");
    if (const base::Json *n = member(map, "employeeCount")) {
        // A number with a fraction part, even 3.0, is not an integer to the JSON library and is
        // refused.
        if (!n->is_number_integer())
            wrongKind("employeeCount", "integer");
        d.employeeCount = n->get<qint64>();
    }
    d.status = text(map, "status");
    return d;
}

LanDeviceInfo LanDeviceInfo::fromLanClient(const LanClient &client)
{
    LanDeviceInfo d;
    // A registered client goes by its device id, any other by its connection id, so the id of one
    // connection changes once it registers. The deviceId field stays unset either way, and toMap
    // then writes no such key.
    d.id = client.isRegistered() ? *client.deviceId : client.id;
    d.name = client.name;
    d.ip = client.ip;
    d.connectedAtMicros = client.connectedAtMicros;
    d.isHost = false;
    d.status = QStringLiteral("online");
    return d;
}

// The status is replaced on every call, while an absent argument keeps the old value and so cannot
// clear one. id, deviceId, osVersion, appVersion and employeeCount have no argument and carry
// over.
LanDeviceInfo LanDeviceInfo::copyWith(QString newStatus, std::optional<QString> newName, std::optional<QString> newIp,
                                      std::optional<qint64> newConnectedAt, std::optional<bool> newIsHost,
                                      std::optional<QString> newType, std::optional<QString> newOs,
                                      std::optional<QString> newPlatform) const
{
    LanDeviceInfo d = *this;
    d.status = std::move(newStatus);
    if (newName)
        d.name = std::move(newName);
    if (newIp)
        d.ip = std::move(newIp);
    if (newConnectedAt)
        d.connectedAtMicros = newConnectedAt;
    if (newIsHost)
        d.isHost = *newIsHost;
    if (newType)
        d.type = std::move(newType);
    if (newOs)
        d.os = std::move(newOs);
    if (newPlatform)
        d.platform = std::move(newPlatform);
    return d;
}

QString LanDeviceInfo::toString() const
{
    const QString null = QStringLiteral("null");
    // Eight characters are enough to tell devices apart in a log line; a shorter id is printed
    // whole.
    return QStringLiteral("LanDeviceInfo(id: ") + id.left(8) + QStringLiteral(", name: ") + name.value_or(null)
        + QStringLiteral(", ip: ") + ip.value_or(null) + u')';
}

} // namespace agent
