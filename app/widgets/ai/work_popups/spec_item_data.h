#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QString>

namespace tavrio {

// What the chat keeps of one of the agent's specs.
struct SpecItemData
{
    QString id;
    QString title;
    QString content;
    QString status = QStringLiteral("not_started");
    QString priority = QStringLiteral("medium");
    QString tags;
    int sortOrder = 0;
    QDateTime createTime;
    QDateTime updateTime;

    // Throws without an id or title, or on a value of the wrong type.
    static SpecItemData fromMap(const base::Json &map);
    // A new record with this status and update time, all else kept.
    SpecItemData copyWith(const QString &newStatus, const QDateTime &newUpdateTime) const
    {
        SpecItemData s = *this;
        s.status = newStatus;
        s.updateTime = newUpdateTime;
        return s;
    }
};

} // namespace tavrio
