#include "agent/src/agent/entity/project_data.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

#include <QStringList>

namespace agent {

const QStringList &ProjectData::contextKeys()
{
    static const QStringList keys{QStringLiteral("projectUuid"),    QStringLiteral("projectName"),
                                  QStringLiteral("projectContext"), QStringLiteral("workPath"),
                                  QStringLiteral("additionalInfo"), QStringLiteral("metadata")};
    return keys;
}

base::Json ProjectData::toMap() const
{
    base::Json map = base::Json::object();
    auto text = [&map](const char *key, const std::optional<QString> &value) {
        if (value)
            map[key] = base::toStd(*value);
    };
    text("projectUuid", projectUuid);
    text("projectName", projectName);
    text("projectContext", projectContext);
    text("workPath", workPath);
    text("additionalInfo", additionalInfo);
    if (metadata)
        map["metadata"] = *metadata;
    return map;
}

ProjectData ProjectData::fromMap(const base::Json &map)
{
    ProjectData data;
    data.projectUuid = map_read::optText(map, "projectUuid");
    data.projectName = map_read::optText(map, "projectName");
    data.projectContext = map_read::optText(map, "projectContext");
    data.workPath = map_read::optText(map, "workPath");
    data.additionalInfo = map_read::optText(map, "additionalInfo");
    if (auto it = map.find("metadata"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("metadata: expected a map"));
        data.metadata = *it;
    }
    return data;
}

QString ProjectData::toString() const
{
    const QString none = QStringLiteral("null");
    return QStringLiteral("ProjectData(projectUuid: ") + projectUuid.value_or(none) + QStringLiteral(", projectName: ")
           + projectName.value_or(none) + QStringLiteral(", workPath: ") + workPath.value_or(none)
           + QStringLiteral(")");
}

} // namespace agent
