#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/service/ai/ai_device_client.h"

#include <QObject>
#include <QPointer>

namespace tavrio {

class SyncTimers;

// The AI employees of all devices of the current space's device client, with
// what the create form offers (online devices, model configurations).
class BaseEmployeeListController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseEmployeeListController)

public:
    static inline const QString kEmployeeGone = QStringLiteral("该员工已被删除");

    static constexpr int kReloadDebounceMs = 300;
    static constexpr int kDeviceSyncDelayMs = 1000;

    explicit BaseEmployeeListController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                        QObject *parent = nullptr);
    ~BaseEmployeeListController() override;

    void onInit();
    void onDispose();

    QCoro::Task<void> refresh();
    QList<agent::AiEmployeeEntity> filteredEmployees() const;
    bool isEmployeeOnline(const QString &employeeId) const;
    QCoro::Task<void> createEmployee(std::optional<QString> targetDeviceId, std::optional<QString> description,
                                     std::optional<AIConfigInfo> config, QString name);
    QCoro::Task<void> deleteEmployee(QString employeeId);
    QCoro::Task<void> loadCreateEmployeeResources();
    void setSearchKeyword(const QString &keyword);

    QList<agent::AiEmployeeEntity> employees;
    QString searchKeyword;
    QList<agent::LanDeviceInfo> onlineDevices;
    QList<AIConfigInfo> aiConfigs;
    // Why the last refresh failed; a page shows it with a way to try again.
    std::optional<QString> loadError;

Q_SIGNALS:
    void viewUpdated();
    void toastRequested(const QString &text);
    // The page's search field empties with the keyword.
    void searchCleared();

protected:
    void updateView() { Q_EMIT viewUpdated(); }
    AIDeviceClient *client() const { return _client; }

private:
    void _debouncedReload();
    void _scheduleEmployeeSync();
    QCoro::Task<void> _syncEmployees();

    QPointer<AIDeviceClient> _client;
    SyncTimers &_timers;
    QMetaObject::Connection _employeeSub, _dataSyncSub, _deviceSub, _onlineSub;
    int _refreshTimer = 0;
    int _deviceTimer = 0;
};

} // namespace tavrio
