#include "agent/src/skill/folder/folder_skill.h"

#include "agent/src/skill/folder/folder_skill_entry.h"
#include "agent/src/skill/folder/folder_tool_adapter.h"

#include "base/error.h"

#include <QFile>
#include <QFileInfo>

namespace agent {

FolderSkill::FolderSkill(QString folderPath, QString id, std::optional<QString> nameOverride,
                         std::optional<SkillContext> context)
    : _folderPath(std::move(folderPath)), _id(std::move(id)), _nameOverride(std::move(nameOverride)),
      _context(std::move(context))
{
}

FolderSkill::~FolderSkill() = default;

QString FolderSkill::name() const
{
    if (_config)
        return _config->name;
    if (_nameOverride)
        return *_nameOverride;
    return folderBaseName(_folderPath);
}

QString FolderSkill::description() const
{
    return _config ? _config->description : QString();
}

QList<std::shared_ptr<AgentTool>> FolderSkill::tools() const
{
    QList<std::shared_ptr<AgentTool>> list;
    for (const auto &tool : _tools)
        list << tool;
    return list;
}

QCoro::Task<void> FolderSkill::initialize()
{
    const std::optional<QString> entry = folderSkillEntryFile(_folderPath);
    if (!entry)
        throw FileSystemError(QStringLiteral("缺少入口文件（SKILL.md 或 skill.yaml）"), _folderPath);
    QFile file(*entry);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("无法读取入口文件: ") + file.errorString(), *entry);
    const FolderSkillConfig config =
        FolderSkillConfig::fromDocument(SkillMdParser::parse(QString::fromUtf8(file.readAll())), _folderPath);
    QList<std::shared_ptr<FolderToolAdapter>> tools;
    for (const auto &def : config.tools) {
        if (!_context)
            throw base::Error(QStringLiteral("文件夹技能缺少上下文: ") + config.name);
        tools << std::make_shared<FolderToolAdapter>(_folderPath, def, config.body, _context->invokeLlm);
    }
    _config = config;
    _tools = tools;
    co_return;
}

QCoro::Task<void> FolderSkill::dispose()
{
    _tools.clear();
    co_return;
}

} // namespace agent
