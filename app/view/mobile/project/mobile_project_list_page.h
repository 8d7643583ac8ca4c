#pragma once

#include "app/view/mobile/project/mobile_project_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace base {
class DateTime;
}

namespace tavrio {

class MobileIconButton;
class MobileNoteFab;
class MobileProjectCard;
class MobilePullToRefresh;

// "项目管理": the agent projects as cards with their actions sheet, the page
// menu and the way to the create page.
class MobileProjectListPage final : public ui_kit::MvcView<MobileProjectListController>
{
    Q_OBJECT

public:
    explicit MobileProjectListPage(MobileProjectListController *controller, QWidget *parent = nullptr);

    // The card's age line: "刚刚", "N分钟前", "N小时前", "N天前" under a week,
    // else yyyy-MM-dd; none gives the empty text.
    static QString formatDateTime(const std::optional<base::DateTime> &time);

    QStackedWidget *body() const { return _stack; }
    QWidget *emptyState() const { return _empty; }
    // The failed load's state, while one is shown.
    QWidget *failureState() const { return _failure; }
    const QList<MobileProjectCard *> &cards() const { return _cards; }
    MobileIconButton *menuButton() const { return _menu; }
    MobileNoteFab *createButton() const { return _fab; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

    QCoro::Task<void> showPageMenu();
    QCoro::Task<void> showProjectActions(ZoltProject project);
    QCoro::Task<void> confirmDeleteProject(ZoltProject project);
    // Opens the create page and reloads when it stored a project.
    QCoro::Task<void> navigateToCreate();

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildCards();
    void placeFab();

    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_failure = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<MobileProjectCard *> _cards;
    MobilePullToRefresh *_pull = nullptr;
    MobileIconButton *_menu = nullptr;
    MobileNoteFab *_fab = nullptr;
};

} // namespace tavrio
