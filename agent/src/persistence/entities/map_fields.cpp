#include "agent/src/persistence/entities/map_fields.h"

#include "agent/src/persistence/state_error.h"

namespace agent::map_fields {

void TextListCodec::read(const Json &m, const char *k, QStringList &v)
{
    auto it = m.find(k);
    if (it == m.end() || it->is_null())
        return;
    if (!it->is_array())
        throw TypeError(QStringLiteral("%1: expected a list").arg(QLatin1String(k)));
    for (const auto &item : *it) {
        if (!item.is_string())
            throw TypeError(QStringLiteral("%1: expected texts").arg(QLatin1String(k)));
        v.append(base::fromStd(item.get<std::string>()));
    }
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

Json TextMapCodec::mapJson(const QMap<QString, QString> &map)
{
    Json out = Json::object();
    for (auto it = map.begin(); it != map.end(); ++it)
        out[base::toStd(it.key())] = base::toStd(*it);
    return out;
}

void TextMapCodec::read(const Json &m, const char *k, std::optional<QMap<QString, QString>> &v)
{
    auto it = m.find(k);
    if (it == m.end() || it->is_null()) {
        v = std::nullopt;
        return;
    }
    if (!it->is_object())
        throw TypeError(QStringLiteral("%1: expected a map").arg(QLatin1String(k)));
    QMap<QString, QString> out;
    for (auto e = it->begin(); e != it->end(); ++e)
        out.insert(base::fromStd(e.key()), textForm(e.value()));
    v = out;
}

void OmitObjectCodec::read(const Json &m, const char *k, std::optional<Json> &v)
{
    auto it = m.find(k);
    if (it == m.end() || it->is_null())
        return;
    if (!it->is_object())
        throw TypeError(QStringLiteral("%1: expected a map").arg(QLatin1String(k)));
    v = *it;
}

void LooseTextCodec::read(const Json &m, const char *k, std::optional<QString> &v)
{
    auto it = m.find(k);
    v = it == m.end() || !it->is_string() ? std::nullopt : std::optional(base::fromStd(it->get<std::string>()));
}

void LooseIntCodec::read(const Json &m, const char *k, std::optional<qint64> &v)
{
    auto it = m.find(k);
    v = it == m.end() || !it->is_number_integer() ? std::nullopt : std::optional(it->get<qint64>());
}

void LooseIntCodec::read(const Json &m, const char *k, qint64 &v)
{
    std::optional<qint64> value;
    read(m, k, value);
    if (value)
        v = *value;
}

} // namespace agent::map_fields
