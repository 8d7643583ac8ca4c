#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

struct ConfirmOption
{
    QString key;
    QString label;
    std::optional<QString> description;

    base::Json toMap() const;
};

// A question the model puts to the user, answered with one option's key.
struct AgentConfirmRequest
{
    QString requestId;
    QString title;
    QString message;
    QList<ConfirmOption> options;
    std::optional<QString> defaultOption;
    std::optional<base::Json> data;
    base::DateTime createTime = base::DateTime::now();

    base::Json toMap() const;
};

} // namespace agent
