#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

// What the chat keeps of one of the agent's todo topics.
struct TodoTopicData
{
    QString id;
    QString title;
    QString description;
    QString status = QStringLiteral("not_started"); // the four known statuses only
    int sortOrder = 0;
    QDateTime createTime;

    // Throws on a value of the wrong type.
    static TodoTopicData fromMap(const base::Json &map);
    // All six keys; the creation time in whole milliseconds.
    base::Json toMap() const;
    TodoTopicData copyWith(std::optional<QString> title, std::optional<QString> description = std::nullopt,
                           std::optional<QString> status = std::nullopt) const;
};

// One task item of a todo topic; its status as the agent sends it.
struct TodoItemData
{
    QString id;
    QString title;
    QString content;
    QString status = QStringLiteral("not_started");
    QString topicId;
    QDateTime createTime;

    static TodoItemData fromMap(const base::Json &map);
};

// "pending", "draft" and anything unknown read as "not_started".
QString normalizeWorkStatus(const QString &status);

} // namespace tavrio
