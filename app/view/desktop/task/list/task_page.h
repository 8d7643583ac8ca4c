#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrio {

class DesktopPageWrapper;
class TaskCardList;
class TaskController;
class TaskSecondRow;
class TaskSidebar;
class TaskTableView;
class TaskTopSection;
class ZoltAppBar;

// The desktop task list ("/task"): the page frame with title "任务", search and
// settings, then the list in table or card view and, on windows at least 900
// wide, the sidebar. The page shows a controller it does not own: the kept one
// outlives the page.
class TaskPage final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("任务");
    static constexpr int kSidebarMinWidth = 900;
    static constexpr int kMaxContentWidth = 1400;
    static constexpr int kMinMargin = 20;
    static constexpr int kSidebarGap = 16;

    TaskPage(TaskController *controller, QString path = QStringLiteral("/task"), QWidget *parent = nullptr);
    ~TaskPage() override;

    TaskController *controller() const { return _controller; }
    // A visit with {refresh: true} hands the page a new controller.
    void setController(TaskController *controller);

    ZoltAppBar *appBar() const { return _appBar; }
    QWidget *body() const { return _body; }
    TaskTopSection *topSection() const { return _top; }
    TaskSecondRow *secondRow() const { return _second; }
    TaskSidebar *sidebar() const { return _sidebar; }
    TaskTableView *tableView() const { return _table; }
    TaskCardList *cardList() const { return _cards; }
    bool sidebarShown() const;
    // Side margin and content width for a body width.
    static int sideMargin(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void detach();
    void rebuildBody();
    void relayout();
    void onControllerChanged();

    QPointer<TaskController> _controller;
    QString _path;
    DesktopPageWrapper *_frame = nullptr;
    ZoltAppBar *_appBar = nullptr;
    QWidget *_body = nullptr;
    QWidget *_column = nullptr;
    TaskTopSection *_top = nullptr;
    TaskSecondRow *_second = nullptr;
    TaskSidebar *_sidebar = nullptr;
    TaskTableView *_table = nullptr;
    TaskCardList *_cards = nullptr;
    int _shownView = -1;
};

} // namespace tavrio
