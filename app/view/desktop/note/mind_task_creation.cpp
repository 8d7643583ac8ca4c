/*
 * Turns a mind map into a stored task with a tree of items: the provider's title and tags make the
 * task, and nodes one to three levels below each root become its items. The task is created first
 * because each item carries its id. Each root is then walked twice, once to collect the items and
 * once to find their parents, before the items are created one at a time, upper levels first.
 */
#include "app/view/desktop/note/mind_task_creation.h"

#include "app/service/task/task_service_impl.h"
#include "app/view/desktop/note/note_item_provider.h"
#include "mindmap/controller/mind_map_controller.h"

#include "cloud_client/src/protocol/task_records.h"

#include <QHash>

#include <algorithm>

namespace tavrio {

namespace {

struct MindItem
{
    QString uuid;
    QString text;
    int depth = 0;
    std::optional<QString> parent;
};

void walk(const mindmap::MindNodePtr &node, int depth,
          const std::function<void(const mindmap::MindNodePtr &, int)> &visit)
{
    visit(node, depth);
    for (const auto &child : node->children)
        walk(child, depth + 1, visit);
}

} // namespace

QCoro::Task<std::optional<cloud_client::ZoltTask>> createTaskFromMindMap(NoteItemProvider &provider,
                                                                         mindmap::MindMapController *map)
{
    if (!map)
        co_return std::nullopt;
    const auto roots = map->roots();
    // Looked up again after each wait, never held across one.
    const auto tasks = [&]() -> auto &
    {
        return TaskServiceImpl::getInstance(provider.spaceId());
    };
    cloud_client::ZoltTask task;
    task.name = provider.infoTitle();
    task.description = QString();
    task.tags = provider.infoTags();
    task.createTime = base::DateTime::now();
    co_await tasks().createTask(task);
    if (task.uuid.isEmpty())
        throw std::runtime_error("任务创建失败：未获取到任务 UUID");
    const QString taskId = task.uuid.toString();

    for (const auto &root : roots) {
        std::vector<MindItem> items;
        QHash<QString, int> depthOf;
        walk(root, 0, [&](const mindmap::MindNodePtr &node, int depth) {
            const QString text = node->info->content.value_or(QString());
            // The root itself, at depth 0, makes no item. Nodes without text or below depth 3 are
            // left out too, though the walk still goes on into their children.
            if (depth >= 1 && depth <= 3 && !text.isEmpty() && !node->uuid().isEmpty()) {
                items.push_back({node->uuid(), text, depth, std::nullopt});
                depthOf.insert(node->uuid(), depth);
            }
        });
        // A node hangs under the nearest earlier node one level up that has text.
        std::vector<std::pair<QString, int>> visited;
        QHash<QString, QString> parentOf;
        walk(root, 0, [&](const mindmap::MindNodePtr &node, int depth) {
            if (depth < 1 || depth > 3 || node->uuid().isEmpty())
                return;
            // Searched from the latest visit back. With A (depth 1), then B (depth 1, no text) and
            // C (depth 2) under B, B is not in depthOf, so C is filed under A; without A, C would
            // get no parent.
            for (auto it = visited.rbegin(); it != visited.rend(); ++it)
                if (depthOf.contains(it->first) && depthOf.value(it->first) == depth - 1) {
                    parentOf.insert(node->uuid(), it->first);
                    break;
                }
            visited.emplace_back(node->uuid(), depth);
        });
        // A parent has to be created before its children, since made only knows items that already
        // have an id. The stable sort keeps the map's order within a level.
        std::stable_sort(items.begin(), items.end(),
                         [](const MindItem &a, const MindItem &b) { return a.depth < b.depth; });
        QHash<QString, QString> made;
        for (const auto &item : items) {
            cloud_client::ZoltTaskNode record;
            record.taskId = taskId;
            if (item.depth >= 2 && parentOf.contains(item.uuid))
                if (const auto parent = made.value(parentOf.value(item.uuid)); !parent.isEmpty())
                    record.puuid = parent;
            record.name = item.text;
            co_await tasks().createTaskNode(record);
            if (record.uuid.isEmpty())
                throw std::runtime_error("任务项创建失败：未获取到任务项 UUID");
            made.insert(item.uuid, record.uuid.toString());
        }
    }
    co_return task;
}

} // namespace tavrio
