#include "app/service/import/import_kinds.h"

namespace tavrio {

namespace {

using T = ZoltbakDataType;

ImportKind kind(T type, const char *label, const char *table, const char *noun, bool scans = false)
{
    return ImportKind{type, QString::fromUtf8(label), QString::fromLatin1(table), QString::fromUtf8(noun), scans};
}

// Tags are asked of no server: an account's rows there carry their tags' names.
ImportKind tag()
{
    ImportKind tags = kind(T::tag, "标签", "zolt_tag", "标签");
    tags.onServer = false;
    return tags;
}

} // namespace

QString ImportKind::successText(qint64 n) const
{
    if (type == T::note)
        return QStringLiteral("已导入 %1 条笔记").arg(n);
    return QStringLiteral("已导入 %1 个").arg(n) + noun;
}

QString ImportKind::failureText() const
{
    return QStringLiteral("导入") + noun + QStringLiteral("失败: ");
}

const std::vector<ImportKind> &importKinds()
{
    static const std::vector<ImportKind> kinds = {
        kind(T::file, "文件", "zolt_file_info", "文件"),
        // Before the rows that name them, so the links their tags make find them.
        tag(),
        kind(T::link, "链接", "zolt_link", "链接"),
        kind(T::linkSet, "澜序链", "zolt_link_set", "澜序链"),
        kind(T::docRepository, "文档仓库", "zolt_doc_repository", "文档仓库"),
        kind(T::docGroup, "文档分组", "zolt_doc_group", "文档分组"),
        kind(T::docNode, "文档节点", "zolt_doc_node", "文档节点"),
        kind(T::docNodeContent, "文档内容", "zolt_doc_node_content", "文档节点内容", true),
        kind(T::task, "任务", "zolt_task", "任务"),
        kind(T::taskNode, "任务节点", "zolt_task_node", "任务节点"),
        kind(T::taskNodeNote, "任务节点笔记", "zolt_task_node_note", "任务节点笔记", true),
        kind(T::taskNodeFile, "任务节点文件", "zolt_task_node_file", "任务节点文件"),
        kind(T::taskNodeIssue, "任务节点问题", "zolt_task_node_issue", "任务节点问题", true),
        kind(T::taskNodeLink, "任务节点链接", "zolt_task_node_link", "任务节点链接"),
        kind(T::taskNodeRecord, "任务节点记录", "zolt_task_node_record", "任务节点记录"),
        kind(T::note, "笔记", "zolt_note", "笔记", true),
    };
    return kinds;
}

const ImportKind &importKind(ZoltbakDataType type)
{
    for (const auto &k : importKinds())
        if (k.type == type)
            return k;
    throw std::logic_error("not an imported kind");
}

QString importKindLabel(std::optional<ZoltbakDataType> type)
{
    if (!type)
        return QStringLiteral("数据");
    switch (*type) {
    case T::project: return QStringLiteral("项目");
    case T::projectModule: return QStringLiteral("项目模块");
    case T::projectSkill: return QStringLiteral("项目技能");
    case T::projectIssue: return QStringLiteral("项目工单");
    case T::projectPermission: return QStringLiteral("项目权限");
    default: return importKind(*type).label;
    }
}

DataStats statsOfKindCounts(const QMap<ZoltbakDataType, qint64> &counts)
{
    DataStats stats;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        switch (it.key()) {
        case T::note: stats.noteCount += it.value(); break;
        case T::file: stats.fileCount += it.value(); break;
        case T::link:
        case T::linkSet: stats.linkCount += it.value(); break;
        case T::docRepository:
        case T::docGroup:
        case T::docNode:
        case T::docNodeContent: stats.docCount += it.value(); break;
        case T::task:
        case T::taskNode:
        case T::taskNodeNote:
        case T::taskNodeFile:
        case T::taskNodeIssue:
        case T::taskNodeLink:
        case T::taskNodeRecord: stats.taskCount += it.value(); break;
        default: break;
        }
    }
    return stats;
}

} // namespace tavrio
