#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_controller.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/sync/device_manager_service.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"

#include "base/error.h"

namespace tavrio::mobile {

EmployeeConfigController::EmployeeConfigController(MobileEmployeeInfoController *parent)
    : MvcContextController(parent), _parent(parent),
      _desk(new tavrio::EmployeeConfigController(parent ? parent->employeeId() : QString(), this))
{
    connect(_desk, &tavrio::EmployeeConfigController::updateView, this, &EmployeeConfigController::updateView);
    connect(_desk, &tavrio::EmployeeConfigController::toastRequested, this, &EmployeeConfigController::toastRequested);
    _desk->setOnEmployeeInfoUpdate([this](const agent::AiEmployeeEntity &stored) {
        if (onEmployeeInfoUpdate)
            onEmployeeInfoUpdate(stored);
    });
}

EmployeeConfigController::~EmployeeConfigController() = default;

const std::optional<agent::AiEmployeeEntity> &EmployeeConfigController::employee() const
{
    return _parent ? _parent->employee() : _none;
}

std::optional<AIConfigInfo> EmployeeConfigController::currentConfig() const
{
    return _desk->currentConfig();
}

const QList<agent::LanDeviceInfo> &EmployeeConfigController::lanDevices() const
{
    return _desk->lanDevices();
}

bool EmployeeConfigController::isLoadingDevices() const
{
    return _desk->isLoadingDevices();
}

QString EmployeeConfigController::localDeviceId() const
{
    return _desk->localDeviceId();
}

ModelSelectorController *EmployeeConfigController::modelSelectorController()
{
    return _desk->modelSelectorController();
}

tavrio::EmployeeConfigController &EmployeeConfigController::desk()
{
    if (_parent && _parent->employee()) {
        const QSignalBlocker quiet(_desk);
        _desk->setEmployee(*_parent->employee());
    }
    return *_desk;
}

void EmployeeConfigController::wireSelector()
{
    QPointer<EmployeeConfigController> self(this);
    modelSelectorController()->setOnChanged([self](const AIProviderConfig &chosen) {
        if (self)
            self->applyChosenConfig(chosen);
    });
}

void EmployeeConfigController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    wireSelector();
}

void EmployeeConfigController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeeConfigController *>(old);
    if (!previous || previous == this)
        return;
    _desk->onReplace(previous->_desk);
    wireSelector();
}

QCoro::Task<void> EmployeeConfigController::applyChosenConfig(AIProviderConfig chosen)
{
    QPointer<EmployeeConfigController> self(this);
    try {
        const QList<AIConfigInfo> configs =
            co_await AIConfigService::instance(SpaceUtil::getCurrentSpaceId()).getAllConfigs();
        if (!self)
            co_return;
        // The choice becomes the employee's model, stored and broadcast like the desktop tab's.
        if (const auto match = employee_config_rules::matchChosenConfig(configs, chosen))
            desk().updateModelConfig(*match);
    } catch (const std::exception &e) {
        AILogger::warning(employee_config_texts::logLoadConfigsFailed,
                          base::Json{{"error", base::errorMessage(e).toStdString()}});
    }
}

QCoro::Task<void> EmployeeConfigController::loadConfigs()
{
    return desk().loadConfigs();
}

void EmployeeConfigController::openModelConfigPage()
{
    MobileEmployeeRoutes::push(kModelConfigRoute);
}

QCoro::Task<void> EmployeeConfigController::saveField(QString key, QString text)
{
    if (!employee())
        return []() -> QCoro::Task<void> { co_return; }();
    return desk().saveField(std::move(key), std::move(text));
}

QCoro::Task<void> EmployeeConfigController::loadLanDevices()
{
    return _desk->loadLanDevices();
}

QString EmployeeConfigController::getDeviceSubtitle(const QString &deviceId) const
{
    return _desk->getDeviceSubtitle(deviceId);
}

QCoro::Task<void> EmployeeConfigController::bindDevice(QString deviceId)
{
    if (!employee()) {
        updateView();
        return []() -> QCoro::Task<void> { co_return; }();
    }
    return desk().bindDevice(std::move(deviceId));
}

bool EmployeeConfigController::isRemoteDeviceWindows(const std::optional<QString> &deviceId)
{
    if (!deviceId)
        return false;
    for (const agent::LanDeviceInfo &device : DeviceManagerService::instance().cachedDevices())
        if (device.id == *deviceId)
            return device.platform && device.platform->toLower() == QLatin1String("windows");
    return false;
}

} // namespace tavrio::mobile
