/*
 * Shows one item of the task tree as a pressable row and passes expanding, ticking and selecting
 * on to the tree controller. The row keeps no state of its own for these: it reads the node and
 * the tree when it syncs or paints, and the node's changed signal triggers sync(). After each
 * action the `changed` callback lets the owner react, for instance to a list that grew or shrank.
 */
#include "app/view/mobile/task/timer/task_time_item_row.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/task/tree/task_node_check_box.h"
#include "app/view/desktop/task/tree/task_node_expander.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kLeading = 24;
}

TaskTimeItemRow::TaskTimeItemRow(TaskTreeNodePtr node, TaskNodeListController *tree, std::function<void()> changed,
                                 QWidget *parent)
    : DesktopPressable(QString(), parent), _node(std::move(node)), _tree(tree), _changed(std::move(changed))
{
    setObjectName(QStringLiteral("taskTimeItemRow"));
    // Read once. sync() does not fetch the name again, so a renamed item needs a new row.
    _name = _node && _node->taskNode ? _node->taskNode->name.value_or(QString()) : QString();
    setAccessibleName(_name);
    setMinimumHeight(36);
    auto *row = new QHBoxLayout(this);
    // Each level adds 12 pixels to a base of 12: depth 0 starts at 12, depth 2 at 36.
    row->setContentsMargins(12 + 12 * (_node ? _node->depth : 0), 6, 12, 6);
    row->setSpacing(6);
    // Decided at construction: a node that gains its first child later has no expander until its
    // row is made anew. A leaf gets an equal gap instead, which keeps the check boxes of one level
    // aligned.
    if (_node && _node->hasChildren()) {
        _expander = new TaskNodeExpander;
        _expander->setFixedWidth(kLeading);
        connect(_expander, &QAbstractButton::clicked, this, [this] {
            if (!_tree)
                return;
            _tree->toggleExpand(_node);
            if (_changed)
                _changed();
        });
        row->addWidget(_expander);
    } else {
        row->addSpacing(kLeading);
    }
    _check = new TaskNodeCheckBox;
    connect(_check, &QAbstractButton::clicked, this, [this](bool checked) {
        QPointer<TaskNodeListController> tree = _tree;
        if (!tree)
            return;
        // The completion call below names no node and works on the tree's current one, so the node
        // has to be selected first.
        tree->setSelectedNode(_node);
        std::function<void()> after = _changed;
        // A coroutine lambda without captures: captures would live in the lambda object, which is
        // gone when this handler returns, while parameters are copied into the coroutine and last
        // across the wait. `then` is such a copy too, so it can run even if the row was deleted
        // meanwhile.
        auto complete = [](QPointer<TaskNodeListController> t, bool value,
                           std::function<void()> then) -> QCoro::Task<void> {
            if (!t)
                co_return;
            co_await t->setCurrentTaskNodeCompleted(value);
            if (then)
                then();
        };
        content::startDetached(complete(tree, checked, after), QStringLiteral("更新任务项失败"));
    });
    row->addWidget(_check);
    // The name is painted by the row, struck through when done.
    _titleBox = new QWidget;
    // Lets clicks on the name fall through to the row, whose own click selects the node.
    _titleBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    _titleBox->setMinimumHeight(22);
    row->addWidget(_titleBox, 1);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_tree)
            return;
        _tree->setSelectedNode(_node);
        if (_changed)
            _changed();
    });
    // The node may outlive the row; with the row as receiver, the connection ends when either is
    // deleted.
    if (_node)
        connect(_node.get(), &TaskTreeNode::changed, this, &TaskTimeItemRow::sync);
    sync();
}

bool TaskTimeItemRow::titleStruck() const
{
    return _node && _node->isCompleted();
}

bool TaskTimeItemRow::titleGray() const
{
    return _node && _node->shouldShowAsGray();
}

bool TaskTimeItemRow::isSelectedRow() const
{
    return _tree && _tree->isSelected(_node);
}

void TaskTimeItemRow::sync()
{
    if (!_node)
        return;
    if (_expander)
        _expander->setExpanded(_node->isExpanded);
    // Value, enabled state and gray tone are taken from the node together, so the box follows the
    // tree and not just the last click.
    _check->setState(_node->checkboxValue(), _node->checkboxEnabled(), _node->shouldShowAsGray());
    update();
}

void TaskTimeItemRow::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The two tints are independent: a selected row that is pressed gets both, one over the other.
    if (isSelectedRow())
        p.fillPath(shape, MobileKitStyle::withOpacity(k.primary, 0.05));
    if (isDown())
        p.fillPath(shape, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    QFont font = MobileKitStyle::font(14);
    font.setStrikeOut(titleStruck());
    p.setFont(font);
    p.setPen(titleGray() ? MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.6) : k.onSurface);
    // The empty title box only reserves space in the layout. As a direct child its geometry is
    // already in row coordinates, and its width is where the name gets cut with an ellipsis.
    const QRect box = _titleBox->geometry();
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(font).elidedText(_name, Qt::ElideRight, box.width()));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1.5));
        p.drawPath(shape);
    }
}

} // namespace tavrio
