#include "agent/src/skill/folder/folder_skill_entry.h"

#include "agent/src/skill/folder/folder_skill_config.h"
#include "agent/src/skill/folder/skill_md_parser.h"

#include <QFile>
#include <QFileInfo>

namespace agent {

std::optional<QString> folderSkillEntryFile(const QString &folderPath)
{
    for (const char *name : {"SKILL.md", "skill.yaml"}) {
        const QString entry = folderPath + u'/' + QLatin1String(name);
        if (QFileInfo(entry).isFile())
            return entry;
    }
    return std::nullopt;
}

std::optional<QString> folderSkillNameIn(const QString &folderPath)
{
    const std::optional<QString> entry = folderSkillEntryFile(folderPath);
    if (!entry)
        return std::nullopt;
    QFile file(*entry);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return FolderSkillConfig::fromDocument(SkillMdParser::parse(QString::fromUtf8(file.readAll())), folderPath)
            .name;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace agent
