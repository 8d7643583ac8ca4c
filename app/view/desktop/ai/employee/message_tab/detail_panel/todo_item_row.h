#pragma once

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_hover_row.h"
#include "app/widgets/ai/work_popups/todo_records.h"

#include <functional>

namespace tavrio {

class DetailRevealButton;

// One task item: its tappable status, title and a preview of its content;
// with content a tap opens it into the rendered Markdown. The delete glyph
// shows while hovered or focused and deletes at once.
class TodoItemRow final : public DetailHoverRow
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> toggleStatus;
        std::function<void()> remove;
        std::function<void()> toggleOpen;
    };

    static inline const QString kDelete = QStringLiteral("删除任务项");

    TodoItemRow(const TodoItemData &item, int previewLines, bool open, Actions actions, QWidget *parent = nullptr);

    bool isOpen() const { return _open; }
    DetailRevealButton *deleteButton() const { return _delete; }

private:
    bool _open;
    DetailRevealButton *_delete = nullptr;
};

} // namespace tavrio
