#pragma once

#include "base/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// The project an agent works on; its map form merges into the adapter's context.
struct ProjectData
{
    std::optional<QString> projectUuid;
    std::optional<QString> projectName;
    std::optional<QString> projectContext;
    std::optional<QString> workPath;
    std::optional<QString> additionalInfo;
    std::optional<base::Json> metadata;

    // The context entries a project map sets, in map order.
    static const QStringList &contextKeys();

    base::Json toMap() const;
    // Throws TypeError for a value of the wrong kind.
    static ProjectData fromMap(const base::Json &map);
    QString toString() const;

    friend bool operator==(const ProjectData &, const ProjectData &) = default;
};

} // namespace agent
