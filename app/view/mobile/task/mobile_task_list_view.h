#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace tavrio {

class MobileNoteTabLabel;
class MobilePullToRefresh;
class MobileTaskController;
class MobileTaskItem;
class MobileText;
class TaskListController;

// The task list with its dashboard and the three status segments, each a
// scrolling list that a pull refreshes. It follows the list controller.
class MobileTaskListView final : public QWidget
{
    Q_OBJECT

public:
    MobileTaskListView(TaskListController *list, MobileTaskController *tasks, QWidget *parent = nullptr);

    int segment() const;
    MobileNoteTabLabel *segmentLabel(int status) const { return _segments[status]; }
    QList<MobileTaskItem *> items(int status) const;
    QList<MobileText *> metricValues() const { return _metrics; }
    QList<QWidget *> metricCards() const { return _metricCards; }
    QScrollArea *list(int status) const { return _lists[status]; }
    MobilePullToRefresh *pull(int status) const { return _pulls[status]; }
    // "spinner" while the first load runs, else "list".
    QString shownState() const;

private:
    void rebuild();
    void rebuildPage(int status);
    void animateToTop();

    QPointer<TaskListController> _list;
    QPointer<MobileTaskController> _tasks;
    QStackedWidget *_states = nullptr;
    QList<MobileText *> _metrics;
    QList<QWidget *> _metricCards;
    MobileNoteTabLabel *_segments[3] = {};
    QStackedWidget *_pages = nullptr;
    QScrollArea *_lists[3] = {};
    QVBoxLayout *_rows[3] = {};
    MobilePullToRefresh *_pulls[3] = {};
    QVariantAnimation *_scroll = nullptr;
};

} // namespace tavrio
