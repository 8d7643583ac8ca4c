#pragma once

#include "base/json_util.h"
#include "base/sql/row_map.h"

#include <optional>

namespace local_store {

// A model provider configuration of the direct AI chat. The API key is held
// in clear here and only ever stored in protected form.
struct AIProviderConfigInfo
{
    std::optional<qint64> id;
    QString uuid;
    QString name = QStringLiteral("未命名配置");
    QString providerType = QStringLiteral("openai");
    QString apiKey;
    std::optional<QString> baseUrl;
    std::optional<QString> model;
    std::optional<QString> extraConfig;
    qint64 isSelected = 0;
    qint64 createdOn = 0;
    qint64 modifiedOn = 0;
    std::optional<qint64> deleted;

    // Protected keys are opened, legacy clear keys are taken as they are.
    static AIProviderConfigInfo fromMap(const base::RowMap &row);
    // Writes the key protected; the empty key stays empty.
    base::RowMap toMap() const;
    // Never shows the key.
    QString toString() const;

    std::optional<base::Json> extraConfigMap() const;
    static std::optional<QString> encodeExtraConfig(const std::optional<base::Json> &map);
};

struct ChatSessionInfo
{
    std::optional<qint64> id;
    QString uuid;
    std::optional<qint64> userId;
    QString title;
    QString model;
    qint64 createdOn = 0;
    qint64 modifiedOn = 0;
    std::optional<qint64> deleted;
    std::optional<qint64> deleteTime;
    std::optional<QString> deleteBy;
    std::optional<QString> createBy;
    std::optional<qint64> createTime;
    std::optional<QString> updateBy;
    std::optional<qint64> updateTime;

    static ChatSessionInfo fromMap(const base::RowMap &row);
    base::RowMap toMap() const;
    QString toString() const;
};

struct ChatMessageInfo
{
    std::optional<qint64> id;
    QString uuid;
    std::optional<qint64> userId;
    QString sessionUuid;
    QString role = QStringLiteral("user");
    QString type = QStringLiteral("text");
    QString content;
    std::optional<QString> functionName;
    std::optional<QString> functionArguments;
    std::optional<QString> functionResult;
    std::optional<QString> metadata;
    qint64 createdOn = 0;
    std::optional<qint64> deleted;

    static ChatMessageInfo fromMap(const base::RowMap &row);
    base::RowMap toMap() const;
    QString toString() const;
};

} // namespace local_store
