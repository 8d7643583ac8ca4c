#include "app/service/archive/archive_kinds.h"

namespace tavrio {

namespace {

using T = ZoltbakDataType;
using S = ArchiveSection;

ArchiveKind kind(T type, S section, const char *prefix, const char *noun, bool liveOnly, bool skipsDeleted)
{
    return {type, section, QString::fromLatin1(prefix), QString::fromUtf8(noun), liveOnly, skipsDeleted};
}

} // namespace

bool ArchiveKind::isCountedItem() const
{
    switch (type) {
    case T::note:
    case T::task:
    case T::docNode:
    case T::linkSet:
    case T::link: return true;
    default: return false;
    }
}

QString ArchiveKind::entryName(const base::Json &row) const
{
    // An item's note is named after its item.
    const QString id = type == T::taskNodeNote ? jsonText(row, "taskNodeId") : jsonText(row, "uuid");
    return prefix + id + QStringLiteral(".json");
}

const std::vector<ArchiveKind> &archiveKinds()
{
    static const std::vector<ArchiveKind> kinds = {
        kind(T::note, S::notes, "notes/note_", "笔记", true, false),
        kind(T::task, S::tasks, "tasks/tasks/task_", "任务", true, false),
        kind(T::taskNode, S::tasks, "tasks/nodes/node_", "任务节点", true, true),
        kind(T::taskNodeNote, S::tasks, "tasks/notes/note_", "任务节点笔记", false, false),
        kind(T::taskNodeFile, S::tasks, "tasks/files/file_", "任务节点文件", true, true),
        kind(T::taskNodeIssue, S::tasks, "tasks/issues/issue_", "任务节点问题", true, true),
        kind(T::taskNodeLink, S::tasks, "tasks/links/link_", "任务节点链接", true, true),
        kind(T::taskNodeRecord, S::tasks, "tasks/records/record_", "任务节点记录", true, true),
        kind(T::docRepository, S::docs, "docs/repo/repo_", "文档仓库", true, false),
        kind(T::docGroup, S::docs, "docs/group/group_", "文档组", true, false),
        kind(T::docNode, S::docs, "docs/node/node_", "文档节点", true, false),
        kind(T::docNodeContent, S::docs, "docs/content/content_", "文档内容", true, false),
        kind(T::linkSet, S::links, "links/sets/linkset_", "链接集合", true, false),
        kind(T::link, S::links, "links/items/link_", "链接", true, false),
        kind(T::project, S::projects, "projects/projects/project_", "项目", true, false),
        kind(T::projectModule, S::projects, "projects/modules/module_", "项目模块", true, false),
        kind(T::projectSkill, S::projects, "projects/skills/skill_", "项目技能", true, false),
        kind(T::projectIssue, S::projects, "projects/issues/project_issue_", "项目工单", true, false),
        kind(T::projectPermission, S::projects, "projects/permissions/permission_", "项目权限", false, false),
        kind(T::tag, S::tags, "tags/tag_", "标签", true, false),
    };
    return kinds;
}

std::vector<const ArchiveKind *> archiveKindsOf(ArchiveSection section)
{
    std::vector<const ArchiveKind *> out;
    for (const auto &k : archiveKinds())
        if (k.section == section)
            out.push_back(&k);
    return out;
}

bool jsonFlag(const base::Json &row, const char *key)
{
    const auto it = row.find(key);
    if (it == row.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    return false;
}

QString jsonText(const base::Json &row, const char *key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace tavrio
