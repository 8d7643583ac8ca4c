#pragma once

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_hover_row.h"
#include "app/widgets/ai/work_popups/todo_records.h"

namespace tavrio {

class DetailRevealButton;

// The todo detail tab's header: status, title, progress text and age; the
// delete glyph shows while hovered or focused.
class TodoDetailHeader final : public DetailHoverRow
{
    Q_OBJECT

public:
    static inline const QString kDelete = QStringLiteral("删除待办主题");

    TodoDetailHeader(const TodoTopicData &topic, int done, int total, std::function<void()> onDelete,
                     QWidget *parent = nullptr);

    DetailRevealButton *deleteButton() const { return _delete; }

private:
    DetailRevealButton *_delete = nullptr;
};

} // namespace tavrio
