#include "local_store/src/models/ai_chat_records.h"

#include "base/protected_store.h"

namespace local_store {

namespace {
base::SqlValue opt(const std::optional<qint64> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
base::SqlValue opt(const std::optional<QString> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
#define K(name) QStringLiteral(#name)
} // namespace

AIProviderConfigInfo AIProviderConfigInfo::fromMap(const base::RowMap &row)
{
    AIProviderConfigInfo c;
    c.id = row.optInt(K(id));
    c.uuid = row.requireText(K(uuid));
    c.name = row.optText(K(name)).value_or(QStringLiteral("未命名配置"));
    c.providerType = row.optText(K(providerType)).value_or(QStringLiteral("openai"));
    const QString stored = row.optText(K(apiKey)).value_or(QString());
    c.apiKey = stored.isEmpty() ? QString() : base::ProtectedStore::instance().unprotect(stored);
    c.baseUrl = row.optText(K(baseUrl));
    c.model = row.optText(K(model));
    c.extraConfig = row.optText(K(extraConfig));
    c.isSelected = row.optInt(K(isSelected)).value_or(0);
    c.createdOn = row.optInt(K(createdOn)).value_or(0);
    c.modifiedOn = row.optInt(K(modifiedOn)).value_or(0);
    c.deleted = row.optInt(K(deleted));
    return c;
}

base::RowMap AIProviderConfigInfo::toMap() const
{
    base::RowMap m;
    if (id)
        m.append(K(id), *id);
    m.append(K(uuid), uuid);
    m.append(K(name), name);
    m.append(K(providerType), providerType);
    m.append(K(apiKey), apiKey.isEmpty() ? QString() : base::ProtectedStore::instance().protect(apiKey));
    m.append(K(baseUrl), opt(baseUrl));
    m.append(K(model), opt(model));
    m.append(K(extraConfig), opt(extraConfig));
    m.append(K(isSelected), isSelected);
    m.append(K(createdOn), createdOn);
    m.append(K(modifiedOn), modifiedOn);
    m.append(K(deleted), opt(deleted));
    return m;
}

QString AIProviderConfigInfo::toString() const
{
    return QString(QStringLiteral("AIProviderConfigInfo(uuid: ") + uuid + QStringLiteral(", name: ") + name
                   + QStringLiteral(", providerType: ") + providerType + QStringLiteral(", model: ")
                   + model.value_or(QStringLiteral("null")) + QStringLiteral(")"));
}

std::optional<base::Json> AIProviderConfigInfo::extraConfigMap() const
{
    if (!extraConfig || extraConfig->isEmpty())
        return std::nullopt;
    auto parsed = base::tryParseJson(*extraConfig);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

std::optional<QString> AIProviderConfigInfo::encodeExtraConfig(const std::optional<base::Json> &map)
{
    if (!map || !map->is_object() || map->empty())
        return std::nullopt;
    try {
        return base::jsonToString(*map);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

ChatSessionInfo ChatSessionInfo::fromMap(const base::RowMap &row)
{
    ChatSessionInfo s;
    s.id = row.optInt(K(id));
    s.uuid = row.requireText(K(uuid));
    s.userId = row.optInt(K(userId));
    s.title = row.optText(K(title)).value_or(QString());
    s.model = row.optText(K(model)).value_or(QString());
    s.createdOn = row.optInt(K(createdOn)).value_or(0);
    s.modifiedOn = row.optInt(K(modifiedOn)).value_or(0);
    s.deleted = row.optInt(K(deleted));
    s.deleteTime = row.optInt(K(deleteTime));
    s.deleteBy = row.optText(K(deleteBy));
    s.createBy = row.optText(K(createBy));
    s.createTime = row.optInt(K(createTime));
    s.updateBy = row.optText(K(updateBy));
    s.updateTime = row.optInt(K(updateTime));
    return s;
}

base::RowMap ChatSessionInfo::toMap() const
{
    base::RowMap m;
    if (id)
        m.append(K(id), *id);
    m.append(K(uuid), uuid);
    m.append(K(userId), opt(userId));
    m.append(K(title), title);
    m.append(K(model), model);
    m.append(K(createdOn), createdOn);
    m.append(K(modifiedOn), modifiedOn);
    m.append(K(deleted), opt(deleted));
    m.append(K(deleteTime), opt(deleteTime));
    m.append(K(deleteBy), opt(deleteBy));
    m.append(K(createBy), opt(createBy));
    m.append(K(createTime), opt(createTime));
    m.append(K(updateBy), opt(updateBy));
    m.append(K(updateTime), opt(updateTime));
    return m;
}

QString ChatSessionInfo::toString() const
{
    return QString(QStringLiteral("ChatSessionInfo(uuid: ") + uuid + QStringLiteral(", title: ") + title
                   + QStringLiteral(", model: ") + model + QStringLiteral(")"));
}

ChatMessageInfo ChatMessageInfo::fromMap(const base::RowMap &row)
{
    ChatMessageInfo msg;
    msg.id = row.optInt(K(id));
    msg.uuid = row.requireText(K(uuid));
    msg.userId = row.optInt(K(userId));
    msg.sessionUuid = row.requireText(K(sessionUuid));
    msg.role = row.optText(K(role)).value_or(QStringLiteral("user"));
    msg.type = row.optText(K(type)).value_or(QStringLiteral("text"));
    msg.content = row.optText(K(content)).value_or(QString());
    msg.functionName = row.optText(K(functionName));
    msg.functionArguments = row.optText(K(functionArguments));
    msg.functionResult = row.optText(K(functionResult));
    msg.metadata = row.optText(K(metadata));
    msg.createdOn = row.optInt(K(createdOn)).value_or(0);
    msg.deleted = row.optInt(K(deleted));
    return msg;
}

base::RowMap ChatMessageInfo::toMap() const
{
    base::RowMap m;
    if (id)
        m.append(K(id), *id);
    m.append(K(uuid), uuid);
    m.append(K(userId), opt(userId));
    m.append(K(sessionUuid), sessionUuid);
    m.append(K(role), role);
    m.append(K(type), type);
    m.append(K(content), content);
    m.append(K(functionName), opt(functionName));
    m.append(K(functionArguments), opt(functionArguments));
    m.append(K(functionResult), opt(functionResult));
    m.append(K(metadata), opt(metadata));
    m.append(K(createdOn), createdOn);
    m.append(K(deleted), opt(deleted));
    return m;
}

QString ChatMessageInfo::toString() const
{
    return QString(QStringLiteral("ChatMessageInfo(uuid: ") + uuid + QStringLiteral(", role: ") + role
                   + QStringLiteral(", type: ") + type + QStringLiteral(")"));
}

} // namespace local_store
