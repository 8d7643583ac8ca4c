#pragma once

#include "app/widgets/ai/work_popups/todo_records.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <functional>
#include <memory>

namespace tavrio {

class MarkdownViewerController;
class RotatingChevron;
class StatusIcon;

namespace mobile {

// One task item row of the todo detail page: its status icon (a tap asks for
// a new status), title, a three-line preview of its content while closed, the
// content as Markdown while open, and a close mark that deletes at once. Only
// an item with content opens and closes on a tap.
class TaskItemWidget final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kDelete = QStringLiteral("删除任务");
    static constexpr int kPreviewLines = 3;

    struct Actions
    {
        std::function<void()> onStatusTap;
        std::function<void()> onDelete;
        std::function<void()> onToggleExpand;
    };

    // `viewer` shows the content while open; none while closed. The arrow
    // turns from where the row's previous build had it.
    TaskItemWidget(const TodoItemData &item, bool expanded, bool wasExpanded, Actions actions,
                   std::shared_ptr<MarkdownViewerController> viewer, QWidget *parent = nullptr);

    const TodoItemData &item() const { return _item; }
    bool isExpanded() const { return _expanded; }
    bool hasContent() const { return !_item.content.isEmpty(); }
    StatusIcon *statusIcon() const { return _status; }
    QAbstractButton *deleteButton() const { return _delete; }
    QWidget *preview() const { return _preview; }
    QWidget *markdownView() const { return _markdown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TodoItemData _item;
    bool _expanded;
    StatusIcon *_status = nullptr;
    QAbstractButton *_delete = nullptr;
    QWidget *_preview = nullptr;
    QWidget *_markdown = nullptr;
    RotatingChevron *_arrow = nullptr;
};

} // namespace mobile
} // namespace tavrio
