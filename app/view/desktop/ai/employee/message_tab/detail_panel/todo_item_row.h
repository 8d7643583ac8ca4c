#pragma once

#include "app/widgets/ai/work_popups/todo_records.h"

#include <QWidget>

#include <functional>

namespace tavrio {

// One task item: its tappable status, title, a content preview and delete.
class TodoItemRow final : public QWidget
{
    Q_OBJECT

public:
    TodoItemRow(const TodoItemData &item, int previewLines, std::function<void()> onToggle,
                std::function<void()> onDelete, QWidget *parent = nullptr);
};

} // namespace tavrio
