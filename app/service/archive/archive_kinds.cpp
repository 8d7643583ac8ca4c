#include "app/service/archive/archive_kinds.h"

namespace tavrio {

namespace {

using T = ZoltbakDataType;
using S = ArchiveSection;

ArchiveKind kind(T type, S section, const char *prefix, const char *table, const char *noun, bool liveOnly,
                 bool skipsDeleted)
{
    return {type,     section,     QString::fromLatin1(prefix), QString::fromLatin1(table), QString::fromUtf8(noun),
            liveOnly, skipsDeleted};
}

} // namespace

QString ArchiveKind::entryName(const base::Json &row) const
{
    // An item's note is named after its item.
    const QString id = type == T::taskNodeNote ? jsonText(row, "taskNodeId") : jsonText(row, "uuid");
    return prefix + id + QStringLiteral(".json");
}

std::optional<QString> ArchiveKind::refusal(const base::Json &row) const
{
    // Archives of earlier versions hold an item's note row, which names a
    // body they do not carry: written, it would point the item at an empty note.
    if (type == T::taskNodeNote && !row.contains("content") && row.contains("recordId"))
        return QStringLiteral("只有笔记的索引，没有笔记内容（旧版本导出的压缩包）");
    return std::nullopt;
}

namespace {

// The row of `table` whose uuid `column` names is there and live; `more` adds
// conditions on it as `alias`.
QString liveRow(const QString &table, const QString &alias, const QString &column, const QString &more = {})
{
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + table + u' ' + alias + QStringLiteral(" WHERE ") + alias
           + QStringLiteral(".uuid = ") + column + QStringLiteral(" AND ") + alias + QStringLiteral(".deleted = 0")
           + (more.isEmpty() ? QString() : QString(QStringLiteral(" AND ") + more)) + u')';
}

// When set, the row `column` names is there and live.
QString liveIfSet(const QString &table, const QString &alias, const QString &column, const QString &more = {})
{
    return u'(' + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" = '' OR ")
           + liveRow(table, alias, column, more) + u')';
}

// A document node as `n` sits in a live group and repository.
QString nodePlaced(const QString &n)
{
    return liveRow(QStringLiteral("zolt_doc_repository"), n + QStringLiteral("_repo"), n + QStringLiteral(".docRepoId"))
           + QStringLiteral(" AND ")
           + liveIfSet(QStringLiteral("zolt_doc_group"), n + QStringLiteral("_group"),
                       n + QStringLiteral(".docGroupId"));
}

// A task item as `n` belongs to a live task.
QString itemPlaced(const QString &n)
{
    return liveRow(QStringLiteral("zolt_task"), n + QStringLiteral("_task"), n + QStringLiteral(".taskId"));
}

} // namespace

QString ArchiveKind::liveOwners() const
{
    const QString node = QStringLiteral("zolt_task_node");
    switch (type) {
    case T::taskNode: return itemPlaced(QStringLiteral("t"));
    case T::taskNodeNote:
        // The body the item's live note row names.
        return liveRow(node, QStringLiteral("o"), QStringLiteral("t.taskNodeId"), itemPlaced(QStringLiteral("o")))
               + QStringLiteral(" AND EXISTS (SELECT 1 FROM zolt_task_node_note k WHERE k.recordId = t.uuid "
                                "AND k.taskNodeId = t.taskNodeId AND k.deleted = 0)");
    case T::taskNodeFile:
    case T::taskNodeIssue:
    case T::taskNodeLink:
        return liveRow(node, QStringLiteral("o"), QStringLiteral("t.taskNodeId"), itemPlaced(QStringLiteral("o")));
    case T::taskNodeRecord:
        return liveRow(QStringLiteral("zolt_task"), QStringLiteral("o"), QStringLiteral("t.taskId"))
               + QStringLiteral(" AND ") + liveIfSet(node, QStringLiteral("p"), QStringLiteral("t.taskNodeId"));
    case T::docGroup:
        return liveRow(QStringLiteral("zolt_doc_repository"), QStringLiteral("o"), QStringLiteral("t.docRepoId"));
    case T::docNode: return nodePlaced(QStringLiteral("t"));
    case T::docNodeContent:
        return liveRow(QStringLiteral("zolt_doc_node"), QStringLiteral("o"), QStringLiteral("t.docNodeId"),
                       nodePlaced(QStringLiteral("o")));
    case T::link: return liveRow(QStringLiteral("zolt_link_set"), QStringLiteral("o"), QStringLiteral("t.linkSetId"));
    default: return {};
    }
}

QString liveTagTarget()
{
    const std::pair<const char *, const char *> targets[] = {{"note", "zolt_note"},
                                                             {"task", "zolt_task"},
                                                             {"doc_repo", "zolt_doc_repository"},
                                                             {"doc_node", "zolt_doc_node"}};
    QStringList known;
    QStringList live;
    for (const auto &[type, table] : targets) {
        const QString quoted = u'\'' + QString::fromLatin1(type) + u'\'';
        known << quoted;
        live << QStringLiteral("(t.targetType = ") + quoted + QStringLiteral(" AND ")
                    + liveRow(QString::fromLatin1(table), QStringLiteral("o"), QStringLiteral("t.targetId")) + u')';
    }
    // A target of another kind keeps its relations as they are.
    return QStringLiteral("t.targetType NOT IN (") + known.join(u',') + QStringLiteral(") OR ")
           + live.join(QStringLiteral(" OR "));
}

const std::vector<ArchiveKind> &archiveKinds()
{
    static const std::vector<ArchiveKind> kinds = {
        kind(T::note, S::notes, "notes/note_", "zolt_note", "笔记", true, false),
        kind(T::task, S::tasks, "tasks/tasks/task_", "zolt_task", "任务", true, false),
        kind(T::taskNode, S::tasks, "tasks/nodes/node_", "zolt_task_node", "任务节点", true, true),
        kind(T::taskNodeNote, S::tasks, "tasks/notes/note_", "zolt_task_node_note_record", "任务节点笔记", true, false),
        kind(T::taskNodeFile, S::tasks, "tasks/files/file_", "zolt_task_node_file", "任务节点文件", true, true),
        kind(T::taskNodeIssue, S::tasks, "tasks/issues/issue_", "zolt_task_node_issue", "任务节点问题", true, true),
        kind(T::taskNodeLink, S::tasks, "tasks/links/link_", "zolt_task_node_link", "任务节点链接", true, true),
        kind(T::taskNodeRecord, S::tasks, "tasks/records/record_", "zolt_task_node_record", "任务节点记录", true, true),
        kind(T::docRepository, S::docs, "docs/repo/repo_", "zolt_doc_repository", "文档仓库", true, false),
        kind(T::docGroup, S::docs, "docs/group/group_", "zolt_doc_group", "文档组", true, false),
        kind(T::docNode, S::docs, "docs/node/node_", "zolt_doc_node", "文档节点", true, false),
        kind(T::docNodeContent, S::docs, "docs/content/content_", "zolt_doc_node_content", "文档内容", true, false),
        kind(T::linkSet, S::links, "links/sets/linkset_", "zolt_link_set", "链接集合", true, false),
        kind(T::link, S::links, "links/items/link_", "zolt_link", "链接", true, false),
        kind(T::project, S::projects, "projects/projects/project_", "zolt_project", "项目", true, false),
        kind(T::projectModule, S::projects, "projects/modules/module_", "zolt_project_module", "项目模块", true, false),
        kind(T::projectSkill, S::projects, "projects/skills/skill_", "zolt_project_skill", "项目技能", true, false),
        kind(T::projectIssue, S::projects, "projects/issues/project_issue_", "zolt_project_issue", "项目工单", true,
             false),
        kind(T::projectPermission, S::projects, "projects/permissions/permission_", "zolt_project_permission",
             "项目权限", false, false),
        kind(T::tag, S::tags, "tags/tag_", "zolt_tag", "标签", true, false),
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
