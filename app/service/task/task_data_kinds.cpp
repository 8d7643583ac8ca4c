/*
 * Describes the task tables to the sync registry, one DataKind for each, so that generic code can
 * convert, merge and pack their rows. registerTaskDataKinds builds the entries through taskKind,
 * which ties a type to its wire name, table, rank and failure text. Incoming rows are normalised
 * by the shared convertTaskRow, and mergeTaskRows passes rows on to the task service of their
 * space.
 */
#include "app/service/content/content_data_kinds.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"
#include "app/service/task/task_service_impl.h"

namespace tavrio {

namespace {

// One converter serves the task kinds alike, so it names columns from several tables and a given
// row may hold only some of them.
void convertTaskRow(base::Json &row)
{
    ZoltModelConvert::convertStandardColumns(row);
    ZoltModelConvert::convertColumns(row, {"name", "description", "status", "priority"}, &ZoltModelConvert::toText);
    ZoltModelConvert::convertColumns(row, {"completeDate", "dueDate"}, &ZoltModelConvert::parseDateTime);
    // Read before the conversion, so the fallback below depends on what the row arrived with and
    // not on what the conversion left in it.
    const bool hadIsCompleted = row.contains("isCompleted");
    ZoltModelConvert::convertColumns(row, {"isCompleted", "urgency", "importance"}, &ZoltModelConvert::parseBool);
    // A row with only "completed" gains a parsed "isCompleted" beside it; when both are present,
    // "isCompleted" wins and "completed" is not consulted.
    if (!hadIsCompleted) {
        if (auto it = row.find("completed"); it != row.end())
            row["isCompleted"] = ZoltModelConvert::parseBool(*it);
    }
}

// The merge callback receives only a space id and rows, so the type is fixed as a template
// argument, giving each kind its own function.
template<ZoltbakDataType Type>
QCoro::Task<void> mergeTaskRows(QString spaceId, std::vector<base::Json> rows)
{
    co_await TaskServiceImpl::getInstance(spaceId).mergeRows(Type, std::move(rows));
}

template<ZoltbakDataType Type>
DataKind taskKind(const char *wireName, const char *table, int rank, QString failureText)
{
    return {.type = Type,
            .wireName = QString::fromLatin1(wireName),
            .table = QString::fromLatin1(table),
            .converter = &convertTaskRow,
            .merge = &mergeTaskRows<Type>,
            .packing = DataKindPacking{rank, true, std::move(failureText)}};
}

} // namespace

// Ranks run from 0 for tasks to 6 for node records, in the order of registration; a new kind needs
// a rank of its own.
void registerTaskDataKinds(DataKindRegistry &registry)
{
    DataKind task = taskKind<ZoltbakDataType::task>("task", "zolt_task", 0, QStringLiteral("⚠️ 打包任务数据失败: "));
    // Among these kinds only the task gets a tag target, so it is built as a variable first and
    // changed before being moved into the registry.
    task.tagTarget = DataKindTagTarget{QStringLiteral("task"), QStringLiteral("任务"), 1};
    registry.add(std::move(task));
    registry.add(taskKind<ZoltbakDataType::taskNode>("taskNode", "zolt_task_node", 1,
                                                     QStringLiteral("⚠️ 打包任务节点数据失败: ")));
    registry.add(taskKind<ZoltbakDataType::taskNodeNote>("taskNodeNote", "zolt_task_node_note", 2,
                                                         QStringLiteral("⚠️ 打包任务节点笔记数据失败: ")));
    registry.add(taskKind<ZoltbakDataType::taskNodeFile>("taskNodeFile", "zolt_task_node_file", 3,
                                                         QStringLiteral("⚠️ 打包任务节点文件数据失败: ")));
    registry.add(taskKind<ZoltbakDataType::taskNodeIssue>("taskNodeIssue", "zolt_task_node_issue", 4,
                                                          QStringLiteral("⚠️ 打包任务节点问题数据失败: ")));
    registry.add(taskKind<ZoltbakDataType::taskNodeLink>("taskNodeLink", "zolt_task_node_link", 5,
                                                         QStringLiteral("⚠️ 打包任务节点链接数据失败: ")));
    registry.add(taskKind<ZoltbakDataType::taskNodeRecord>("taskNodeRecord", "zolt_task_node_record", 6,
                                                           QStringLiteral("⚠️ 打包任务节点记录数据失败: ")));
}

} // namespace tavrio
