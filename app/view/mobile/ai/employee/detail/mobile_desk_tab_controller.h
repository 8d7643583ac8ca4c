#pragma once

#include "agent/src/persistence/entities/employee_entity.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class MobileEmployeeInfoController;

namespace mobile {

// A tab of the mobile detail page whose work a desktop tab's controller (the
// desk) does: it binds the desk once, to the window its toasts go to, and
// waits for the load that binding starts.
class MobileDeskTabController : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileDeskTabController)

public:
    ~MobileDeskTabController() override;

    bool isLoading() const override;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    // Where the outcome toasts show: the tab, then the edit page it was handed to.
    void setToastContext(QWidget *context);

protected:
    explicit MobileDeskTabController(MobileEmployeeInfoController *parent);

    // The record a desk starts from until the parent's employee is known.
    static agent::AiEmployeeEntity placeholder(const MobileEmployeeInfoController *parent);
    // Takes the desk (created as this one's child) and rebuilds on its changes.
    template <typename Desk>
    void adoptDesk(Desk *desk)
    {
        adoptDesk(desk, desk);
    }
    // Hands the desk the parent's ids and proxy before it works.
    virtual void refreshDesk() = 0;
    // Marks a load begun; true when binding started the desk's own load and
    // it is over, so the caller must not run a second one.
    QCoro::Task<bool> loadByBinding();
    // Returns once no load of the desk runs.
    QCoro::Task<void> settled();
    // The agent's proxy for `employeeId`, looked up as the detail page does;
    // for a tab whose page went before its load had one.
    static QCoro::Task<agent::CachedAgentProxy *> lookUpAgentProxy(QString employeeId);

    QPointer<MobileEmployeeInfoController> _parent;

private:
    void adoptDesk(ui_kit::MvcController *desk, ui_kit::MvcMixin *hooks);

    ui_kit::MvcController *_deskBase = nullptr;
    ui_kit::MvcMixin *_deskHooks = nullptr;
    bool _toastBound = false;
    bool _loadStarted = false;
};

} // namespace mobile
} // namespace tavrio
