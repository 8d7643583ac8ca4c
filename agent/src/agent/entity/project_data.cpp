#include "agent/src/agent/entity/project_data.h"

#include "agent/src/persistence/entities/map_fields.h"

#include <QStringList>

namespace agent {

namespace {

using namespace map_fields;
using ProjectDataRow = ProjectData;

constexpr auto kProjectDataFields = base::fields::table<ProjectDataRow>(
    omitText("projectUuid", &ProjectDataRow::projectUuid), omitText("projectName", &ProjectDataRow::projectName),
    omitText("projectContext", &ProjectDataRow::projectContext), omitText("workPath", &ProjectDataRow::workPath),
    omitText("additionalInfo", &ProjectDataRow::additionalInfo), omitObject("metadata", &ProjectDataRow::metadata));

} // namespace

const QStringList &ProjectData::contextKeys()
{
    static const QStringList keys{QStringLiteral("projectUuid"),    QStringLiteral("projectName"),
                                  QStringLiteral("projectContext"), QStringLiteral("workPath"),
                                  QStringLiteral("additionalInfo"), QStringLiteral("metadata")};
    return keys;
}

base::Json ProjectData::toMap() const
{
    return kProjectDataFields.write(*this);
}

ProjectData ProjectData::fromMap(const base::Json &map)
{
    return kProjectDataFields.read(map);
}

QString ProjectData::toString() const
{
    const QString none = QStringLiteral("null");
    return QStringLiteral("ProjectData(projectUuid: ") + projectUuid.value_or(none) + QStringLiteral(", projectName: ")
           + projectName.value_or(none) + QStringLiteral(", workPath: ") + workPath.value_or(none)
           + QStringLiteral(")");
}

} // namespace agent
