#pragma once

#include <QSet>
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

    // A list row's open flag lives here, by topic and item id, across reloads.
    bool isItemOpen(const QString &topicId, const QString &itemId) const
    {
        return _openItems.contains(topicId + QLatin1Char('/') + itemId);
    }
    void toggleItemOpen(const QString &key);

private:
    void _rebuild();

    TodoListController *_controller;
    QVBoxLayout *_column;
    QSet<QString> _openItems;
};

} // namespace tavrio
