#pragma once

#include "app/widgets/ai/work_popups/folding_body.h"
#include "app/widgets/ai/work_popups/rotating_chevron.h"
#include "app/widgets/ai/work_popups/todo_records.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class CountTabButton;

// The mobile view of an employee's todo topics in the tabs 当前待办 and 全部;
// it keeps only its tab, the expanded topics and the completed section's
// state, and asks its button for every change.
class TodoBottomSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kHeightShare = 0.70;
    static constexpr int kCompletedShown = 20;
    static inline const QString kTitle = QStringLiteral("待办任务");
    static inline const QString kEmpty = QStringLiteral("暂无待办任务");

    TodoBottomSheet(QList<TodoTopicData> activeTopics, QHash<QString, QList<TodoItemData>> itemsByTopic,
                    QList<TodoTopicData> completedTopics, QWidget *parent = nullptr);

    // Newer data from the button; tab, expansion and the completed section stay.
    void setData(QList<TodoTopicData> activeTopics, QHash<QString, QList<TodoItemData>> itemsByTopic,
                 QList<TodoTopicData> completedTopics);
    void selectTab(int index);
    int currentTab() const { return _tab; }
    void toggleExpanded(const QString &topicId);
    bool isExpanded(const QString &topicId) const { return _expandedTopicIds.contains(topicId); }
    void setShowCompleted(bool show);
    QList<TodoTopicData> listedTopics() const;
    // The chevron and body of a shown topic, or of the completed section for the empty id.
    RotatingChevron *chevron(const QString &topicId) const;
    FoldingBody *body(const QString &topicId) const;

Q_SIGNALS:
    void refreshRequested();
    void taskStatusTapped(const tavrio::TodoItemData &item);
    void deleteTaskRequested(const tavrio::TodoItemData &item);
    void topicStatusTapped(const tavrio::TodoTopicData &topic);
    // Already confirmed by the user.
    void deleteTopicRequested(const tavrio::TodoTopicData &topic);
    void viewDetailRequested(const tavrio::TodoTopicData &topic);
    void clearCompletedRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *buildTopicSection(const TodoTopicData &topic, QWidget *parent);
    QWidget *buildCompletedSection(QWidget *parent);

    QList<TodoTopicData> _activeTopics;
    QHash<QString, QList<TodoItemData>> _itemsByTopic;
    QList<TodoTopicData> _completedTopics;
    int _tab = 0;
    QSet<QString> _expandedTopicIds;
    bool _showCompleted = false;
    struct Fold
    {
        QPointer<RotatingChevron> chevron;
        QPointer<FoldingBody> body;
    };
    // Folds open and close in place, so their animations can run.
    bool refold(const QString &key, bool open);
    QHash<QString, Fold> _folds;
    QList<CountTabButton *> _tabs;
    QWidget *_body = nullptr;
    QVBoxLayout *_column = nullptr;
};

} // namespace tavrio
