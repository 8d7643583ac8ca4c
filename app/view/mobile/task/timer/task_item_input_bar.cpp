/*
 * Adds items to a task's tree from a text field, either as plain entries or as children of the
 * selected row. The tree controller holds the input text and the field mirrors it both ways, so
 * other code can fill or clear the field through the tree. Enter and the send button meet in
 * submit(), while the child button takes its own path through addChild(). Both wait for the tree
 * to create the item and then run the callback.
 */
#include "app/view/mobile/task/timer/task_item_input_bar.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/timer/timer_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace tavrio {

namespace texts = timer_texts;

TaskItemInputBar::TaskItemInputBar(TaskNodeListController *tree, std::function<void()> afterCreate, QWidget *parent)
    : QWidget(parent), _tree(tree), _afterCreate(std::move(afterCreate))
{
    setObjectName(QStringLiteral("taskItemInputBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 10);
    row->setSpacing(4);
    _child = new MobileIconButton(QStringLiteral("subdirectory_arrow_right"), texts::kAddChild);
    _child->setToolTip(texts::kAddChild);
    connect(_child, &QAbstractButton::clicked, this,
            [this] { content::startDetached(addChild(), QStringLiteral("添加子任务项失败")); });
    row->addWidget(_child);
    _field = new QLineEdit;
    _field->setPlaceholderText(texts::kInputHint);
    _field->setAccessibleName(texts::kInputHint);
    _field->setMinimumHeight(40);
    row->addWidget(_field, 1);
    _send = new MobileIconButton(QStringLiteral("send"), texts::kSend);
    _send->setToolTip(texts::kSend);
    _send->setIconColour(MobileKitStyle::current().primary);
    connect(_send, &QAbstractButton::clicked, this,
            [this] { content::startDetached(send(), QStringLiteral("添加任务项失败")); });
    row->addWidget(_send);

    connect(_field, &QLineEdit::returnPressed, this,
            [this] { content::startDetached(submit(_field->text()), QStringLiteral("添加任务项失败")); });
    // Without a tree the bar still shows, but the field is unbound, the child button stays hidden
    // and submitting does nothing.
    if (_tree) {
        _field->setText(_tree->inputText());
        // textEdited fires for typing only and not for setText(), so text coming from the tree is
        // not sent back to it.
        connect(_field, &QLineEdit::textEdited, _tree, &TaskNodeListController::setInputText);
        connect(_tree, &TaskNodeListController::inputTextChanged, this, [this](const QString &text) {
            // After a keystroke the tree may announce the very text the field already has. Setting
            // it again would move the cursor to the end, so typing in the middle of a word would
            // break.
            if (_field->text() != text)
                _field->setText(text);
        });
        connect(_tree, &TaskNodeListController::focusInputRequested, this, [this] { _field->setFocus(); });
        connect(_tree, &TaskNodeListController::updateView, this, &TaskItemInputBar::refresh);
    }
    refresh();
}

void TaskItemInputBar::refresh()
{
    // A child needs a parent, so the button is there only while a row is selected.
    _child->setVisible(_tree && _tree->currentSelection());
}

// Takes the text by value, since the coroutine must keep it across the wait. Only the blank test
// trims: Enter passes " a " on as typed, while send() passes "a".
QCoro::Task<void> TaskItemInputBar::submit(QString text)
{
    QPointer<TaskItemInputBar> self(this);
    QPointer<TaskNodeListController> tree = _tree;
    if (!tree || text.trimmed().isEmpty())
        co_return;
    co_await tree->createTaskNodeFromInput(text);
    // Reached only when the creation did not throw. The bar may have been deleted during the wait,
    // and the callback is then dropped with it.
    if (self && self->_afterCreate)
        self->_afterCreate();
}

QCoro::Task<void> TaskItemInputBar::send()
{
    co_await submit(_field->text().trimmed());
}

QCoro::Task<void> TaskItemInputBar::addChild()
{
    QPointer<TaskItemInputBar> self(this);
    QPointer<TaskNodeListController> tree = _tree;
    // Read before the wait, so later typing does not change the name of the child being created.
    const QString text = _field->text().trimmed();
    if (!tree || text.isEmpty())
        co_return;
    co_await tree->createTaskNodeAsChild(text);
    if (self && self->_afterCreate)
        self->_afterCreate();
}

void TaskItemInputBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The send icon holds a fixed colour set in the constructor and must be given the new one. The
    // background needs no such step, because paintEvent() reads the current style each time.
    if (event->type() == QEvent::PaletteChange)
        _send->setIconColour(MobileKitStyle::current().primary);
}

void TaskItemInputBar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.surface, 0.96));
    p.setPen(k.outlineVariant);
    p.drawLine(0, 0, width(), 0);
}

} // namespace tavrio
