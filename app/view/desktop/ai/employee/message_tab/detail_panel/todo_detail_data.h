#pragma once

#include "app/widgets/ai/work_popups/todo_records.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tavrio {

// One todo topic with its task items in the order the agent sent them.
struct TodoDetailData
{
    TodoTopicData topic;
    QList<TodoItemData> items;
};

// The todo list tab: topics in display order, items by topic id.
struct TodoListData
{
    QList<TodoTopicData> topics;
    QMap<QString, QList<TodoItemData>> itemsByTopic;
};

} // namespace tavrio
