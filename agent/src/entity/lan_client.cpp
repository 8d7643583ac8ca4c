/*
 * Copies, writes and prints the record of one connection, whose optional fields may still be
 * absent.
 */
#include "agent/src/entity/lan_client.h"

#include "base/date_time.h"

namespace agent {

// An absent argument means no change, so this cannot clear a field. An empty text is a value and
// does replace the old one: with an empty deviceId the copy no longer counts as registered. id and
// connectedAtMicros have no argument and stay as they are.
LanClient LanClient::copyWith(std::optional<QString> newDeviceId, std::optional<QString> newIp,
                              std::optional<qint64> newLastPing, std::optional<QString> newName,
                              std::optional<QString> newTopic) const
{
    LanClient c = *this;
    if (newDeviceId)
        c.deviceId = std::move(newDeviceId);
    if (newIp)
        c.ip = std::move(newIp);
    if (newLastPing)
        c.lastPingMicros = newLastPing;
    if (newName)
        c.name = std::move(newName);
    if (newTopic)
        c.topic = std::move(newTopic);
    return c;
}

base::Json LanClient::toJson() const
{
    // Absent texts become null, so each key is present in every map. lastPingMicros is not
    // written.
    auto orNull = [](const std::optional<QString> &v) { return v ? base::Json(base::toStd(*v)) : base::Json(); };
    base::Json j = base::Json::object();
    j["id"] = base::toStd(id);
    j["ip"] = orNull(ip);
    j["deviceId"] = orNull(deviceId);
    j["name"] = orNull(name);
    j["topic"] = orNull(topic);
    j["connectedAt"] = base::toStd(base::DateTime::fromMicros(connectedAtMicros).toIso8601());
    return j;
}

QString LanClient::toString() const
{
    const QString null = QStringLiteral("null");
    return QStringLiteral("LanClient(id: ") + id + QStringLiteral(", deviceId: ") + deviceId.value_or(null)
        + QStringLiteral(", name: ") + name.value_or(null) + QStringLiteral(", ip: ") + ip.value_or(null) + u')';
}

} // namespace agent
