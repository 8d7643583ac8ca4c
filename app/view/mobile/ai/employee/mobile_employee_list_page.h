#pragma once

#include "app/view/mobile/ai/employee/mobile_employee_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobileEmployeeTile;
class MobileIconButton;
class MobilePullToRefresh;

// The mobile employee list: its own page "员工管理" with the menu and the +
// button, or embedded in the message tab as the list alone.
class MobileEmployeeListPage final : public ui_kit::MvcView<MobileEmployeeListController>
{
    Q_OBJECT

public:
    static inline const QString kLoadFailed = QStringLiteral("加载失败");
    static inline const QString kRetry = QStringLiteral("重试");

    MobileEmployeeListPage(MobileEmployeeListController *controller, bool embedded, QWidget *parent = nullptr);

    bool isEmbedded() const { return _embedded; }
    const QList<MobileEmployeeTile *> &tiles() const { return _tiles; }
    // The section label and the cards; empty while the empty state shows.
    int rowCount() const;
    QWidget *emptyState() const { return _empty; }
    // The failed refresh's state, while one is shown.
    QWidget *failureState() const { return _failure; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }
    MobileIconButton *menuButton() const { return _menu; }
    QAbstractButton *createButton() const { return _fab; }

    QCoro::Task<void> showEmployeeActions(agent::AiEmployeeEntity employee);
    QCoro::Task<void> confirmDeleteEmployee(agent::AiEmployeeEntity employee);
    QCoro::Task<void> createSessionAndOpenChat(QString employeeId);
    void showCreateEmployeePage();
    QCoro::Task<void> showPageMenu();

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFab();

    bool _embedded;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_failure = nullptr;
    QWidget *_section = nullptr;
    QList<MobileEmployeeTile *> _tiles;
    MobilePullToRefresh *_pull = nullptr;
    MobileIconButton *_menu = nullptr;
    QAbstractButton *_fab = nullptr;
};

} // namespace tavrio
