#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class TodoListController;

// The todo list tab: one section per topic, open ones with their items.
class TodoListView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral("暂无待办任务");
    static inline const QString kNoItems = QStringLiteral("暂无任务项");

    explicit TodoListView(TodoListController *controller, QWidget *parent = nullptr);
    ~TodoListView() override;

private:
    void _rebuild();

    TodoListController *_controller;
    QVBoxLayout *_column;
};

} // namespace tavrio
