#include "agent/src/skill/folder/skill_folders.h"

#include "base/error.h"
#include "base/json_util.h"
#include "base/safe_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace agent {

std::optional<QString> resolveFolderSkillPath(const QString &skillsDir, const QString &name)
{
    if (!base::isSafeName(name))
        return std::nullopt;
    const QString root = QDir::cleanPath(QDir(skillsDir).absolutePath());
    const auto path = base::resolveInside(root, name);
    if (!path || !base::isInside(root, *path))
        return std::nullopt;
    return QDir::cleanPath(QDir(*path).absolutePath());
}

QString configuredFolderName(const std::optional<QString> &config)
{
    if (!config || config->isEmpty())
        return {};
    const std::optional<base::Json> object = base::tryParseJson(*config);
    if (!object || !object->is_object())
        return {};
    const QString path = base::stringMember(*object, "folder_path").value_or(QString());
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.constLast();
}

std::optional<QString> findFolderSkillPath(const QString &skillsDir, const QString &name,
                                           const std::optional<QString> &originName,
                                           const std::optional<QString> &config)
{
    for (const QString &candidate : {name, originName.value_or(QString()), configuredFolderName(config)}) {
        const std::optional<QString> path = resolveFolderSkillPath(skillsDir, candidate);
        if (path && QFileInfo(*path).isDir())
            return path;
    }
    return std::nullopt;
}

std::optional<QString> folderConfigHere(const QString &skillsDir, const QString &name,
                                        const std::optional<QString> &originName, const std::optional<QString> &config,
                                        bool keepFoldersHere)
{
    if (skillsDir.isEmpty() || !config)
        return std::nullopt;
    std::optional<base::Json> object = base::tryParseJson(*config);
    if (!object || !object->is_object())
        return std::nullopt;
    const auto stored = object->find("folder_path");
    if (stored == object->end() || !stored->is_string())
        return std::nullopt;
    const QString path = base::fromStd(stored->get<std::string>());
    const QString root = QDir::cleanPath(QDir(skillsDir).absolutePath());
    // Only a path that is absolute here can be this device's own.
    if (QDir::isAbsolutePath(path)
        && (base::isInside(root, QDir::cleanPath(path)) || (keepFoldersHere && QFileInfo(path).isDir())))
        return std::nullopt;
    std::optional<QString> local = findFolderSkillPath(skillsDir, name, originName, config);
    if (!local)
        local = resolveFolderSkillPath(skillsDir, name);
    if (!local)
        local = resolveFolderSkillPath(skillsDir, configuredFolderName(config));
    if (!local || *local == path)
        return std::nullopt;
    (*object)["folder_path"] = base::toStd(*local);
    return base::fromStd(object->dump());
}

void copySkillDirectory(const QString &skillsDir, const QString &source, const QString &target)
{
    const QString root = QDir::cleanPath(QDir(skillsDir).absolutePath());
    const QString to = QDir::cleanPath(QDir(target).absolutePath());
    const QString from = QDir::cleanPath(QDir(source).absolutePath());
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo targetInfo(to);
    // A target that is a link would make the delete below reach its destination.
    if (targetInfo.isSymLink() || !base::isInside(root, to) || to == root
        || (!canonicalRoot.isEmpty() && targetInfo.exists() && targetInfo.canonicalFilePath() == canonicalRoot))
        throw base::Error(QStringLiteral("技能目录不在技能文件夹内: ") + target);
    if (!QFileInfo(from).isDir())
        throw base::Error(QStringLiteral("技能源目录不存在: ") + source);
    if (from == to || base::isInside(to, from))
        throw base::Error(QStringLiteral("技能源目录位于目标目录内: ") + source);

    if (targetInfo.exists() && !targetInfo.isDir())
        throw base::Error(QStringLiteral("无法创建技能目录: ") + target);

    StagedSkillFolder staged(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir sourceDir(from);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = sourceDir.relativeFilePath(info.filePath());
        const QString destination = staged.path() + QLatin1Char('/') + relative;
        if (info.isDir()) {
            if (!QDir().mkpath(destination))
                throw base::Error(QStringLiteral("无法创建目录: ") + to + QLatin1Char('/') + relative);
        } else if (info.isFile()) {
            QDir().mkpath(QFileInfo(destination).absolutePath());
            if (!QFile::copy(info.filePath(), destination))
                throw base::Error(QStringLiteral("无法复制文件: ") + info.filePath());
        }
    }
    staged.commit();
}

namespace {

QString pathBeside(const QString &target, const char *purpose)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + QLatin1String(purpose)
           + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

StagedSkillFolder::StagedSkillFolder(QString target) : _target(std::move(target)), _path(pathBeside(_target, "new"))
{
    if (!QDir().mkpath(_path))
        throw base::Error(QStringLiteral("无法创建技能目录: ") + _target);
}

StagedSkillFolder::~StagedSkillFolder()
{
    if (!_committed)
        QDir(_path).removeRecursively();
}

void StagedSkillFolder::commit()
{
    // The old folder steps aside first and comes back when the swap fails.
    QString old;
    if (QFileInfo::exists(_target)) {
        old = pathBeside(_target, "old");
        if (!QDir().rename(_target, old))
            throw base::Error(QStringLiteral("无法替换技能目录: ") + _target);
    }
    if (!QDir().rename(_path, _target)) {
        // Should it not come back either, it stays under its hidden name rather than go.
        if (!old.isEmpty())
            QDir().rename(old, _target);
        throw base::Error(QStringLiteral("无法替换技能目录: ") + _target);
    }
    _committed = true;
    // A link goes as a link: followed, the removal would empty what it points at.
    if (!old.isEmpty() && QFileInfo(old).isSymLink())
        QFile::remove(old);
    else if (!old.isEmpty())
        QDir(old).removeRecursively();
}

} // namespace agent
