#pragma once

#include "agent/src/skill/folder/skill_md_parser.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

struct FolderToolDef
{
    QString name;
    QString description;
    std::optional<QString> promptFile;
    std::optional<QString> resourceFile;
    bool requiresPermission = false;
    base::Json parameters = base::Json::object();

    // Throws TypeError on a value of the wrong kind, and FormatError when a
    // file name is more than one plain path segment.
    static FolderToolDef fromMap(const base::Json &map);
};

struct FolderSkillConfig
{
    QString name;
    QString description;
    QList<FolderToolDef> tools;
    QString body;

    static FolderSkillConfig fromDocument(const SkillMdDocument &document, const QString &folderPath);
    static base::Json contentSchema();
};

// The last segment of a folder path.
QString folderBaseName(const QString &folderPath);

} // namespace agent
