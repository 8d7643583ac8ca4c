#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "app/service/ai/ai_config_info.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>
#include <optional>

namespace tavrio {

class EmployeeConfigController;
class ModelSelectorController;

namespace mobile {

// The "配置" tab of the mobile detail page. It edits the employee its parent
// holds through the desktop tab's controller, which stores, broadcasts and
// pushes; every operation starts from the parent's record as it is then.
class EmployeeConfigController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeConfigController)

public:
    static inline const QString kModelConfigRoute = QStringLiteral("/mobile/ai/model-config");

    explicit EmployeeConfigController(MobileEmployeeInfoController *parent);
    ~EmployeeConfigController() override;

    MobileEmployeeInfoController *infoController() const { return _parent.data(); }
    const std::optional<agent::AiEmployeeEntity> &employee() const;
    std::optional<AIConfigInfo> currentConfig() const;
    const QList<agent::LanDeviceInfo> &lanDevices() const;
    bool isLoadingDevices() const;
    // This device as the device layer knows it.
    QString localDeviceId() const;
    ModelSelectorController *modelSelectorController();

    std::function<void(const agent::AiEmployeeEntity &)> onEmployeeInfoUpdate;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadConfigs();
    // The model page replaces this page; the detail built on return loads again.
    void openModelConfigPage();
    // "name", "description" or "systemPrompt"; an empty description or prompt clears it.
    QCoro::Task<void> saveField(QString key, QString text);
    QCoro::Task<void> loadLanDevices();
    QString getDeviceSubtitle(const QString &deviceId) const;
    QCoro::Task<void> bindDevice(QString deviceId);

    // Whether the device of that id runs Windows, as the device manager caches it.
    static bool isRemoteDeviceWindows(const std::optional<QString> &deviceId);

Q_SIGNALS:
    void toastRequested(const QString &text);

private:
    // The desktop controller takes the parent's record before it works.
    tavrio::EmployeeConfigController &desk();
    QCoro::Task<void> applyChosenConfig(AIProviderConfig chosen);
    void wireSelector();

    QPointer<MobileEmployeeInfoController> _parent;
    tavrio::EmployeeConfigController *_desk;
    std::optional<agent::AiEmployeeEntity> _none;
};

} // namespace mobile
} // namespace tavrio
