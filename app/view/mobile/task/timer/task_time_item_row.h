#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QPointer>

#include <functional>

namespace tavrio {

class TaskNodeCheckBox;
class TaskNodeExpander;
class TaskNodeListController;

// The running-timer view's plain item row: expander, checkbox and name,
// indented by depth and tinted while selected. No drag, no menu.
class TaskTimeItemRow final : public DesktopPressable
{
    Q_OBJECT

public:
    TaskTimeItemRow(TaskTreeNodePtr node, TaskNodeListController *tree, std::function<void()> changed,
                    QWidget *parent = nullptr);

    const TaskTreeNodePtr &node() const { return _node; }
    TaskNodeCheckBox *checkBox() const { return _check; }
    TaskNodeExpander *expander() const { return _expander; }
    QString titleText() const { return _name; }
    bool titleStruck() const;
    bool titleGray() const;
    bool isSelectedRow() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    TaskTreeNodePtr _node;
    QPointer<TaskNodeListController> _tree;
    std::function<void()> _changed;
    TaskNodeExpander *_expander = nullptr;
    TaskNodeCheckBox *_check;
    QString _name;
    QWidget *_titleBox;
};

} // namespace tavrio
