#include "backup/src/models/zoltbak_message.h"

#include "backup/src/utils/backup_error.h"

namespace backup {

base::Json ZoltbakMessage::toJson() const
{
    base::Json json = base::Json::object();
    json["uuid"] = uuid ? base::Json(base::toStd(*uuid)) : base::Json();
    json["content"] = content ? base::Json(base::toStd(*content)) : base::Json();
    json["timestamp"] = timestamp ? base::Json(*timestamp) : base::Json();
    return json;
}

ZoltbakMessage ZoltbakMessage::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw InvalidArgumentError(QStringLiteral("消息不是 JSON 对象"));
    ZoltbakMessage message;
    auto text = [&](const char *key) -> std::optional<QString> {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null())
            return std::nullopt;
        if (!it->is_string())
            throw InvalidArgumentError(QString(QStringLiteral("消息字段类型错误: ") + QLatin1String(key)));
        return base::fromStd(it->get<std::string>());
    };
    message.uuid = text("uuid");
    message.content = text("content");
    const auto it = json.find("timestamp");
    if (it != json.end() && !it->is_null()) {
        if (!it->is_number_integer())
            throw InvalidArgumentError(QStringLiteral("消息字段类型错误: timestamp"));
        message.timestamp = it->get<qint64>();
    }
    return message;
}

QString ZoltbakMessage::toJsonString() const
{
    return base::jsonToString(toJson());
}

} // namespace backup
