#pragma once

#include "app/service/ai/base_employee_list_controller.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QVariant>

namespace tavrio {

// The mobile employee list: the shared list controller, which loads, keeps
// the list current and creates and deletes, behind the page's MVC
// controller, plus a pull from the other devices and the hand-over to a
// controller that replaces it. The list page and the creation page share one.
class MobileEmployeeListController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileEmployeeListController)

public:
    explicit MobileEmployeeListController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                          QObject *parent = nullptr);
    ~MobileEmployeeListController() override;

    // A route's extra as this controller: a QObject pointer or a map holding
    // one under "controller"; none for anything else or one already gone.
    static MobileEmployeeListController *fromExtra(const QVariant &extra);

    BaseEmployeeListController &list() { return *_list; }
    const QList<agent::AiEmployeeEntity> &employees() const { return _list->employees; }
    const QList<agent::LanDeviceInfo> &onlineDevices() const { return _list->onlineDevices; }
    const QList<AIConfigInfo> &aiConfigs() const { return _list->aiConfigs; }
    bool isEmployeeOnline(const QString &employeeId) const { return _list->isEmployeeOnline(employeeId); }

    // Never fails: a failed pull is logged and the reload still runs.
    QCoro::Task<void> syncAndRefresh();
    QCoro::Task<void> refresh() { return _list->refresh(); }
    QCoro::Task<void> loadCreateEmployeeResources() { return _list->loadCreateEmployeeResources(); }
    QCoro::Task<void> createEmployee(QString name, std::optional<QString> description, std::optional<QString> deviceId,
                                     std::optional<AIConfigInfo> config);
    QCoro::Task<void> deleteEmployee(QString employeeId) { return _list->deleteEmployee(std::move(employeeId)); }
    // The employee's session, made when it has none; the session id.
    static QCoro::Task<QString> getOrCreateSession(QString employeeId);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

Q_SIGNALS:
    void toastRequested(const QString &text);

private:
    BaseEmployeeListController *_list;
};

} // namespace tavrio
