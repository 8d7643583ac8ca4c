#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

// One choice of a confirm question.
struct ConfirmOption
{
    QString key;
    QString label;
    std::optional<QString> description;

    base::Json toMap() const;
    // Throws TypeError unless key and label are texts and description a text or absent.
    static ConfirmOption fromMap(const base::Json &map);
};

// A question with options put to the user; the answer is the selected key.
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
    static AgentConfirmRequest fromMap(const base::Json &map);
};

} // namespace agent
