#pragma once

#include "app/service/ai/employee_permission_config.h"
#include "app/service/ai/global_permission_type.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// The permission tab of one employee: the whitelist and blacklist of its
// agent's tool calls, stored as the record's permissionConfig.
class EmployeePermissionController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeePermissionController)

public:
    static inline const QString kParseFailedLog = QStringLiteral("解析员工权限配置失败");
    static inline const QString kBroadcastFailedLog = QStringLiteral("广播员工变更失败");
    static inline const QString kSyncFailedPrefix = QStringLiteral("同步权限配置到远程agent失败");
    static inline const QString kClearedToast = QStringLiteral("已清空所有权限规则");
    static inline const QString kAllowedAllToast = QStringLiteral("已设置全部允许");
    static inline const QString kNoEmployeeError = QStringLiteral("员工信息未加载");
    static inline const QString kNoDeviceError = QStringLiteral("设备客户端未就绪");

    explicit EmployeePermissionController(const agent::AiEmployeeEntity &employee, QObject *parent = nullptr);

    QString employeeId;
    std::optional<agent::AiEmployeeEntity> employee;
    QList<EmployeePermissionRule> whitelist;
    QList<EmployeePermissionRule> blacklist;
    QSet<QString> expandedPermissions;

    void setOnEmployeeInfoUpdate(std::function<void(const agent::AiEmployeeEntity &)> callback);
    // Takes a record the frame loaded and reads its rules.
    void setEmployee(const agent::AiEmployeeEntity &employee);
    QCoro::Task<void> refreshData();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    void loadPermissions();
    // Entries of the stored text that could not be read; they are kept and
    // written back with every store.
    int unreadableRuleCount() const { return _unreadable.unreadableCount(); }

    static std::optional<QString> getArgKey(GlobalPermissionType type);
    QList<EmployeePermissionRule> getWhitelistRules(GlobalPermissionType type) const;
    QList<EmployeePermissionRule> getBlacklistRules(GlobalPermissionType type) const;
    bool isPermissionExpanded(const QString &key) const { return expandedPermissions.contains(key); }
    void togglePermissionExpanded(const QString &key);

    // The rule the add dialog makes for `type`, stamped now.
    static EmployeePermissionRule newRule(GlobalPermissionType type, PermissionRuleMode mode, const QString &pattern);
    // The rule the edit dialog makes from `rule`; keeps its tool and time.
    static EmployeePermissionRule editedRule(const EmployeePermissionRule &rule, PermissionRuleMode mode,
                                             const QString &pattern);

    // Each answers the store's error, or none when it was stored.
    QCoro::Task<std::optional<QString>> addWhitelistRule(EmployeePermissionRule rule);
    QCoro::Task<std::optional<QString>> addBlacklistRule(EmployeePermissionRule rule);
    QCoro::Task<std::optional<QString>> removeWhitelistRule(EmployeePermissionRule rule);
    QCoro::Task<std::optional<QString>> removeBlacklistRule(EmployeePermissionRule rule);
    // These two report by toast once the store has finished.
    QCoro::Task<void> clearAll();
    QCoro::Task<void> allowAll();

private:
    QCoro::Task<void> loadEmployeeAndPermissions();
    QCoro::Task<void> loadEmployeeInfo();
    QCoro::Task<std::optional<QString>> syncPermissionConfigToAgent();
    QCoro::Task<void> storeAndToast(QString success);

    std::function<void(const agent::AiEmployeeEntity &)> _onEmployeeInfoUpdate;
    EmployeePermissionConfig _unreadable;
};

} // namespace tavrio
