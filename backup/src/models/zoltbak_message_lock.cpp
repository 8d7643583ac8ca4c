/*
 * Converts a pair of optional times to and from a fixed 16-byte big-endian record and a JSON
 * object. The two forms treat an unset time differently: JSON keeps it as null, while the bytes
 * hold 0, which fromBytes gives back as a present 0.
 */
#include "backup/src/models/zoltbak_message_lock.h"

#include "backup/src/utils/backup_error.h"

#include <QtEndian>

namespace backup {

QByteArray ZoltbakMessageLock::toBytes() const
{
    // The buffer starts uninitialized; the two 8-byte writes fill it completely.
    QByteArray out(16, Qt::Uninitialized);
    qToBigEndian<qint64>(timestamp.value_or(0), out.data());
    qToBigEndian<qint64>(msgTimestamp.value_or(0), out.data() + 8);
    return out;
}

ZoltbakMessageLock ZoltbakMessageLock::fromBytes(const QByteArray &bytes)
{
    // Must come before the raw reads below, which check no bounds. Bytes past the sixteenth are
    // ignored.
    if (bytes.size() < 16)
        throw InvalidArgumentError(QString(QStringLiteral("字节数组长度不足，需要至少16字节，实际为")
                                           + QString::number(bytes.size()) + QStringLiteral("字节")));
    ZoltbakMessageLock lock;
    lock.timestamp = qFromBigEndian<qint64>(bytes.constData());
    lock.msgTimestamp = qFromBigEndian<qint64>(bytes.constData() + 8);
    return lock;
}

base::Json ZoltbakMessageLock::toJson() const
{
    base::Json json = base::Json::object();
    json["timestamp"] = timestamp ? base::Json(*timestamp) : base::Json();
    json["msgTimestamp"] = msgTimestamp ? base::Json(*msgTimestamp) : base::Json();
    return json;
}

ZoltbakMessageLock ZoltbakMessageLock::fromJson(const base::Json &json)
{
    ZoltbakMessageLock lock;
    if (!json.is_object())
        throw InvalidArgumentError(QStringLiteral("锁记录不是 JSON 对象"));
    // A null, missing or non-integer value leaves the time unset.
    if (auto it = json.find("timestamp"); it != json.end() && it->is_number_integer())
        lock.timestamp = it->get<qint64>();
    if (auto it = json.find("msgTimestamp"); it != json.end() && it->is_number_integer())
        lock.msgTimestamp = it->get<qint64>();
    return lock;
}

} // namespace backup
