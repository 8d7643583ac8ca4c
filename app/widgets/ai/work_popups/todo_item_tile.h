#pragma once

#include "app/widgets/ai/work_popups/todo_records.h"

#include <QAbstractButton>

#include <functional>

namespace tavrio {

// One task item row: checkbox, title, badge or age, and a delete control
// while hovered (never on touch screens).
class TodoItemTile final : public QAbstractButton
{
    Q_OBJECT

public:
    TodoItemTile(TodoItemData item, std::function<void()> onTap, std::function<void()> onDelete,
                 QWidget *parent = nullptr);
    const TodoItemData &item() const { return _item; }
    QSize sizeHint() const override;
    // The in-progress ring is turning.
    bool ringTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TodoItemData _item;
    QWidget *_delete = nullptr;
    QWidget *_checkbox = nullptr;
    bool _isHovered = false;
};

} // namespace tavrio
