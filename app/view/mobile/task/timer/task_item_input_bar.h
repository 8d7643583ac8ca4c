#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLineEdit;

namespace tavrio {

class MobileIconButton;
class TaskNodeListController;

// The bar under an item list: "增加子节点" while a row is selected, the
// name field bound to the item tree's input and the send button. A blank
// name does nothing; after each creation `afterCreate` runs.
class TaskItemInputBar final : public QWidget
{
    Q_OBJECT

public:
    TaskItemInputBar(TaskNodeListController *tree, std::function<void()> afterCreate, QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    MobileIconButton *childButton() const { return _child; }
    MobileIconButton *sendButton() const { return _send; }

    QCoro::Task<void> submit(QString text);
    QCoro::Task<void> send();
    QCoro::Task<void> addChild();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<TaskNodeListController> _tree;
    std::function<void()> _afterCreate;
    MobileIconButton *_child;
    QLineEdit *_field;
    MobileIconButton *_send;
};

} // namespace tavrio
