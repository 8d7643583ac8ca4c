#pragma once

#include "app/service/skill_shop/skill_archive_extractor.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "base/json_util.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace tavrio {

// The Skills tab of one employee: its skills other than "mcp" ones, kept by
// its agent when the agent's proxy is there, else as skill records here.
class EmployeeSkillController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeSkillController)

public:
    static inline const QString kAdded = QStringLiteral("Folder 技能已添加");
    static inline const QString kAddFailed = QStringLiteral("添加 Folder 技能失败: ");
    static inline const QString kUpdated = QStringLiteral("Folder 技能已更新");
    static inline const QString kUpdateFailed = QStringLiteral("更新 Folder 技能失败: ");
    static inline const QString kToggleFailed = QStringLiteral("切换技能状态失败: ");
    static inline const QString kDeleted = QStringLiteral("技能已删除");
    static inline const QString kDeleteFailed = QStringLiteral("删除技能失败: ");
    static inline const QString kFromGlobalFailed = QStringLiteral("从全局技能库添加失败: ");
    static QString fromGlobalAdded(int count)
    {
        return QStringLiteral("已添加 ") + QString::number(count) + QStringLiteral(" 个全局技能");
    }

    static constexpr int kRefreshDelayMs = 300;
    static constexpr int kDeviceOnlineDelayMs = 1000;

    explicit EmployeeSkillController(const agent::AiEmployeeEntity &employee, QObject *parent = nullptr);
    ~EmployeeSkillController() override;

    QString employeeId;
    QList<agent::AiEmployeeSkillEntity> skills;

    void setAgentProxy(agent::CachedAgentProxy *proxy);
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }
    void setEmployee(const agent::AiEmployeeEntity &employee);
    const std::optional<agent::AiEmployeeEntity> &employee() const { return _employee; }
    QCoro::Task<void> refreshData() { return loadSkills(employeeId); }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    static std::optional<base::Json> parseSkillConfig(const std::optional<QString> &config);
    static QString folderPathOf(const agent::AiEmployeeSkillEntity &skill);

    QCoro::Task<void> loadSkills(QString employeeId);
    QCoro::Task<void> addFolderSkill(QString name, QString folderPath, std::optional<QString> description);
    QCoro::Task<void> updateFolderSkill(QString uuid, QString name, QString folderPath,
                                        std::optional<QString> description);
    QCoro::Task<void> toggleSkill(QString uuid, bool enabled);
    QCoro::Task<void> deleteSkill(QString uuid);
    // Whether the folder, here or on the agent's device, holds a SKILL.md.
    QCoro::Task<bool> validateSkillFolder(QString path);
    // Unpacks an archive into this device's skills folder; none on failure.
    QCoro::Task<std::optional<SkillArchiveResult>> extractSkillZip(QString archivePath);
    // The folder of that name in this device's skills folder. Throws when the
    // device has no skills folder yet or the name is no single folder name.
    static QString localFolderPath(const QString &name);

    // Copies global skills into the employee's skills and brings the folders
    // of folder skills here and to the other devices; failures are toasts.
    QCoro::Task<void> addSkillsFromGlobal(QList<agent::GlobalSkillEntity> picked);
    // The employee's copy of a global skill; a folder skill's folder_path is
    // rewritten to its folder in this device's skills folder. Throws for a
    // folder path that is not text or names no usable folder.
    static agent::AiEmployeeSkillEntity copyOfGlobal(const agent::GlobalSkillEntity &global, const QString &employeeId,
                                                     qint64 nowMs);

    // How many loads have started; lets tests see a burst collapse into one.
    int loadCount() const { return _loadCount; }

private:
    void subscribeSkillChanges();
    void subscribeDeviceEvents();
    void debouncedRefresh();
    QCoro::Task<void> syncSkillsFromDevices();
    QCoro::Task<void> saveSkillsViaProxy();
    QCoro::Task<void> bringFolderHere(QString name, QString folderPath);
    void broadcastSkillToAllDevices();
    void showToast(const QString &text);

    QPointer<agent::CachedAgentProxy> _agentProxy;
    std::optional<agent::AiEmployeeEntity> _employee;
    QMetaObject::Connection _skillChanges;
    QMetaObject::Connection _deviceEvents;
    QTimer *_refreshTimer = nullptr;
    QTimer *_deviceOnlineTimer = nullptr;
    int _loadCount = 0;
};

} // namespace tavrio
