/*
 * Puts a page-facing controller in front of a BaseEmployeeListController, which holds the
 * employees, devices and model configurations. Its updates and toasts are relayed upwards, while
 * most calls are passed straight down. Each instance also registers its address in a process-wide
 * set for its lifetime, which lets fromExtra judge a pointer from a route without following it.
 */
#include "app/view/mobile/ai/employee/mobile_employee_list_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"

#include "base/error.h"

#include <QPointer>
#include <QSet>

namespace tavrio {

namespace {

// Route extras outlive the pages that made them; a pointer is only taken
// while its controller is alive, checked without touching it.
QSet<const void *> &liveControllers()
{
    static QSet<const void *> live;
    return live;
}

} // namespace

MobileEmployeeListController::MobileEmployeeListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : MvcContextController(parent), _list(new BaseEmployeeListController(client, timers, this))
{
    // Stored as a bare address and later looked up through a QObject pointer. The two match only
    // while the QObject base sits at the start of this class, so keep that base first.
    liveControllers().insert(this);
    connect(_list, &BaseEmployeeListController::viewUpdated, this, &MobileEmployeeListController::updateView);
    connect(_list, &BaseEmployeeListController::toastRequested, this, &MobileEmployeeListController::toastRequested);
}

MobileEmployeeListController::~MobileEmployeeListController()
{
    liveControllers().remove(this);
}

MobileEmployeeListController *MobileEmployeeListController::fromExtra(const QVariant &extra)
{
    QVariant value = extra;
    if (extra.typeId() == QMetaType::QVariantMap)
        value = extra.toMap().value(QStringLiteral("controller"));
    // The page history keeps objects weakly (a QPointer) in what it hands on.
    if (value.typeId() != QMetaType::QObjectStar && !value.canConvert<QObject *>())
        return nullptr;
    QObject *object = value.value<QObject *>();
    // The set is asked before the cast because qobject_cast reads the object itself, which must
    // not happen with a dangling pointer. A null pointer ends here too.
    if (!object || !liveControllers().contains(object))
        return nullptr;
    return qobject_cast<MobileEmployeeListController *>(object);
}

void MobileEmployeeListController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _list->onInit();
}

void MobileEmployeeListController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *replaced = qobject_cast<MobileEmployeeListController *>(old);
    if (!replaced || replaced == this)
        return;
    // Takes over the loaded data, the error and the search keyword, so the new controller starts
    // from what the old one showed. A state field added to the list needs a line here to survive a
    // replacement.
    _list->employees = replaced->_list->employees;
    _list->loadError = replaced->_list->loadError;
    _list->searchKeyword = replaced->_list->searchKeyword;
    _list->onlineDevices = replaced->_list->onlineDevices;
    _list->aiConfigs = replaced->_list->aiConfigs;
}

void MobileEmployeeListController::onDispose()
{
    _list->onDispose();
    MvcContextController::onDispose();
}

QCoro::Task<void> MobileEmployeeListController::syncAndRefresh()
{
    QPointer<MobileEmployeeListController> self(this);
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        co_await client->syncEmployeesFromDevices();
    } catch (const std::exception &e) {
        // A missing client and a failed pull both end up here. The reload stays outside the try
        // block, so it follows in either case.
        AILogger::error(mobile_employee_texts::logSyncFailed, base::errorMessage(e));
    }
    if (self)
        co_await self->_list->refresh();
}

QCoro::Task<void> MobileEmployeeListController::createEmployee(QString name, std::optional<QString> description,
                                                               std::optional<QString> deviceId,
                                                               std::optional<AIConfigInfo> config)
{
    // The order differs from this method's own. Device id and description have the same type, so
    // swapping them would still compile.
    return _list->createEmployee(std::move(deviceId), std::move(description), std::move(config), std::move(name));
}

QCoro::Task<QString> MobileEmployeeListController::getOrCreateSession(QString employeeId)
{
    AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    if (!client)
        throw base::Error(QStringLiteral("设备未就绪"));
    const agent::AiEmployeeSessionEntity session = co_await client->getOrCreateSession(employeeId);
    co_return session.employeeId;
}

} // namespace tavrio
