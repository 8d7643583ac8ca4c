#include "app/view/desktop/note/note_item_provider.h"

#include "app/service/task/task_service_impl.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/outline_controller.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_edit_controller.h"

#include "cloud_client/src/protocol/task_records.h"

#include <map>

namespace tavrio {

namespace {

const char *const kNoTaskUuid = "任务创建失败：未获取到任务 UUID";
const char *const kNoItemUuid = "任务项创建失败：未获取到任务项 UUID";

struct CheckboxItem
{
    QString text;
    bool checked = false;
    qint64 indent = 0;
    std::optional<QString> headingNode;
};

QCoro::Task<QString> createItem(TaskServiceImpl &tasks, QString taskId, std::optional<QString> parent, QString name,
                                std::optional<bool> completed = std::nullopt)
{
    cloud_client::ZoltTaskNode node;
    node.taskId = taskId;
    node.puuid = parent;
    node.name = name;
    if (completed)
        node.isCompleted = completed;
    co_await tasks.createTaskNode(node);
    if (node.uuid.isEmpty())
        throw std::runtime_error(kNoItemUuid);
    co_return node.uuid.toString();
}

// Heading items, parents before children; blank headings and all below them are skipped.
QCoro::Task<void> createHeadingItems(TaskServiceImpl &tasks, QString taskId, std::vector<OutlineTreeNodePtr> nodes,
                                     std::optional<QString> parent, std::map<int, QString> *headingAt,
                                     const std::vector<editor::ZoltBlockPtr> *blocks)
{
    for (const auto &node : nodes) {
        const QString text = node->text();
        if (text.trimmed().isEmpty())
            continue;
        const QString uuid = co_await createItem(tasks, taskId, parent, text);
        if (headingAt && blocks) {
            const auto it = std::find(blocks->begin(), blocks->end(), node->block);
            if (it != blocks->end())
                (*headingAt)[int(it - blocks->begin())] = uuid;
        }
        if (!node->children.empty())
            co_await createHeadingItems(tasks, taskId, node->children, uuid, headingAt, blocks);
    }
}

} // namespace

QCoro::Task<std::optional<cloud_client::ZoltTask>> NoteItemProvider::createTaskFromContent(OutlineController *outline)
{
    const QString type = noteType().value_or(NoteTypes::kRichText);
    // Mind maps take their items from a mind-map controller, which this route has not.
    if (!type.contains(QLatin1String("rich")) && !type.contains(QLatin1String("text")))
        co_return std::nullopt;

    TaskServiceImpl &tasks = TaskServiceImpl::getInstance(spaceId());
    cloud_client::ZoltTask task;
    task.name = infoTitle();
    task.description = QString();
    task.tags = infoTags();
    task.createTime = base::DateTime::now();
    co_await tasks.createTask(task);
    if (task.uuid.isEmpty())
        throw std::runtime_error(kNoTaskUuid);
    const QString taskId = task.uuid.toString();

    if (!outline)
        co_return task;
    if (!outline->editController()) {
        co_await createHeadingItems(tasks, taskId, outline->roots, std::nullopt, nullptr, nullptr);
        co_return task;
    }
    const std::vector<editor::ZoltBlockPtr> blocks = outline->editController()->blockManager().blocks;
    if (blocks.empty())
        co_return task;
    std::map<int, QString> headingAt;
    co_await createHeadingItems(tasks, taskId, outline->roots, std::nullopt, &headingAt, &blocks);

    std::vector<CheckboxItem> checks;
    for (int i = 0; i < int(blocks.size()); ++i) {
        const auto *text = blocks[size_t(i)]->asText();
        if (!text || blocks[size_t(i)]->asTableCell() || text->textElement->itemType != QStringLiteral("check"))
            continue;
        const QString trimmed = text->textElement->getText().trimmed();
        if (trimmed.isEmpty())
            continue;
        CheckboxItem item;
        item.text = trimmed;
        item.checked = text->textElement->checked.value_or(false);
        item.indent = text->textElement->indent.value_or(0);
        const auto section = headingAt.upper_bound(i);
        if (section != headingAt.begin())
            item.headingNode = std::prev(section)->second;
        checks.push_back(std::move(item));
    }
    std::vector<QString> made;
    for (size_t i = 0; i < checks.size(); ++i) {
        std::optional<QString> parent = checks[i].headingNode;
        for (size_t j = i; j-- > 0;) {
            if (checks[j].headingNode == checks[i].headingNode && checks[j].indent < checks[i].indent) {
                parent = made[j];
                break;
            }
        }
        made.push_back(co_await createItem(tasks, taskId, parent, checks[i].text, checks[i].checked));
    }
    co_return task;
}

} // namespace tavrio
