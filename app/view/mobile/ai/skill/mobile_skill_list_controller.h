#pragma once

#include "app/service/ai/global_skill_library_sync.h"
#include "app/service/skill_shop/skill_archive_extractor.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/service/global_skill_manager.h"
#include "base/json_util.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>

#include <functional>

#include <optional>

namespace agent {
class DeviceClient;
} // namespace agent

namespace tavrio {

class AIDeviceClient;
class SyncTimers;

// The mobile global skill library ("技能管理"): the library's Folder skills,
// added, edited and deleted here and pushed to the other online devices; it
// reloads 300 ms after the last change event and pulls from the others 1 s
// after the last device came online.
class MobileSkillListController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileSkillListController)

public:
    static constexpr int kRefreshDebounceMs = GlobalSkillLibrarySync::kRefreshDebounceMs;
    static constexpr int kDeviceSyncDelayMs = GlobalSkillLibrarySync::kDeviceSyncDelayMs;

    // Without a client, each use takes the current space's one afresh.
    explicit MobileSkillListController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                       QObject *parent = nullptr);
    ~MobileSkillListController() override;

    // A new Folder skill with a random (version 4) uuid and no description.
    static agent::GlobalSkillEntity newFolderSkill(const QString &folderPath, const QString &name, qint64 nowMs);
    static std::optional<base::Json> parseSkillConfig(const std::optional<QString> &config);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    QCoro::Task<void> loadSkills();
    QCoro::Task<void> addFolderSkill(QString folderPath, QString name);
    QCoro::Task<void> updateFolderSkill(QString folderPath, QString name, QString uuid);
    QCoro::Task<void> deleteSkill(QString uuid);
    // Unpacks into this device's skill folder; a failure is a toast and none.
    QCoro::Task<std::optional<SkillArchiveResult>> extractSkillZip(QString archivePath);
    QCoro::Task<void> syncAndRefresh();

    const QList<agent::GlobalSkillEntity> &skills() const { return _skills; }
    // What the list shows: the Folder skills of the last load, in its order.
    QList<agent::GlobalSkillEntity> folderSkills() const;
    bool hasSkillManager() const { return bool(_skillManager); }
    // Why the last read failed; the page shows it with a way to try again.
    const std::optional<QString> &loadError() const { return _loadError; }
    // How many reads of the library have started.
    int loadCount() const { return _loadCount; }
    // Where toasts show when no view is bound (an edit page that took the
    // controller over).
    void setToastContext(QWidget *context) { _toastContext = context; }

private:
    // Takes the library once; on failure prints why and answers it.
    std::optional<QString> _initSkillManager();
    // The library, taken now when the start could not: a change must not
    // report success for a record it never stored.
    agent::GlobalSkillManagerImpl &_library();
    // Stores, pushes, reloads and says so; a failure is a toast of its own.
    QCoro::Task<void> _change(std::function<QCoro::Task<bool>()> store, QString done, QString failedPrefix);
    void _applyFilters();
    void _toast(const QString &text);

    GlobalSkillLibrarySync _sync;
    QPointer<agent::GlobalSkillManagerImpl> _skillManager;
    QList<agent::GlobalSkillEntity> _skills;
    QList<agent::GlobalSkillEntity> _shownSkills;
    int _loadCount = 0;
    std::optional<QString> _loadError;
    QPointer<QWidget> _toastContext;
};

} // namespace tavrio
