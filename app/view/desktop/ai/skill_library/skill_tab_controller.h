#pragma once

#include "app/service/ai/global_skill_library_sync.h"
#include "app/service/skill_shop/skill_archive_extractor.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

namespace agent {
class DeviceClient;
class GlobalSkillManagerImpl;
} // namespace agent

namespace tavrio {

class AIDeviceClient;
class SyncTimers;

// The global skill library of the current space's device for the skill tab:
// search, selection, Folder skills made from a folder or an archive, on/off
// and delete; changes go to the other LAN devices, the list reloads after its
// store changes and pulls from the others when a device comes online.
class SkillTabController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkillTabController)

public:
    static constexpr int kRefreshDebounceMs = GlobalSkillLibrarySync::kRefreshDebounceMs;
    static constexpr int kDeviceSyncDelayMs = GlobalSkillLibrarySync::kDeviceSyncDelayMs;
    static inline const QString kAdded = QStringLiteral("技能已添加");
    static inline const QString kUpdated = QStringLiteral("技能已更新");
    static inline const QString kDeleted = QStringLiteral("技能已删除");
    static inline const QString kAddFailedPrefix = QStringLiteral("添加技能失败: ");
    static inline const QString kUpdateFailedPrefix = QStringLiteral("更新技能失败: ");
    static inline const QString kDeleteFailedPrefix = QStringLiteral("删除技能失败: ");
    static inline const QString kToggleFailedPrefix = QStringLiteral("切换技能状态失败: ");
    static inline const QString kUnzipFailedPrefix = QStringLiteral("解压 ZIP 失败: ");
    static inline const QString kManagerFailedPrefix = GlobalSkillLibrarySync::kManagerFailedPrefix;
    static inline const QString kLoadFailedPrefix = QStringLiteral("加载技能列表失败: ");
    static inline const QString kSyncFailedPrefix = GlobalSkillLibrarySync::kSyncFailedPrefix;
    static inline const QString kBroadcastFailedPrefix = GlobalSkillLibrarySync::kBroadcastFailedPrefix;

    // Without a client, each operation takes the current space's one afresh.
    explicit SkillTabController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                QObject *parent = nullptr);
    ~SkillTabController() override;

    // A new Folder skill record; its uuid is random (version 4) because the
    // record travels to the other devices.
    static agent::GlobalSkillEntity newFolderSkill(const QString &name, const QString &description,
                                                   const QString &folderPath, qint64 nowMs);
    // The config as an object; none for absent, empty, invalid or non-object text.
    static std::optional<base::Json> parseSkillConfig(const std::optional<QString> &config);
    static QString folderPathOf(const agent::GlobalSkillEntity &skill);

    // Subscribes once for the controller's life, then loads.
    void onInit();
    // Releases the subscriptions and stops the timers.
    void onDispose();
    void onReplace(const SkillTabController &previous);

    QCoro::Task<void> loadSkills();
    void setSearchKeyword(const QString &keyword);
    void clearSearch();
    void selectSkill(const QString &uuid);
    QCoro::Task<void> addFolderSkill(QString name, QString description, QString folderPath);
    QCoro::Task<void> updateFolderSkill(QString name, QString description, QString folderPath, QString uuid);
    QCoro::Task<void> toggleSkill(QString uuid, bool enabled);
    QCoro::Task<void> deleteSkill(QString uuid);
    // Unpacks an archive into this device's skills folder, replacing a folder
    // of that name; none when there was nothing to unpack or it failed.
    QCoro::Task<std::optional<SkillArchiveResult>> extractSkillZip(QString archivePath);

    // The full list after the keyword filter.
    QList<agent::GlobalSkillEntity> filteredSkills() const;
    std::optional<agent::GlobalSkillEntity> selectedSkill() const;
    const QList<agent::GlobalSkillEntity> &skills() const { return _skills; }
    const QString &searchKeyword() const { return _searchKeyword; }
    const std::optional<QString> &selectedUuid() const { return _selectedUuid; }
    bool isLoading() const { return _loading; }
    // Why the last read failed; the list then shows this with a way to try again.
    const std::optional<QString> &loadError() const { return _loadError; }
    bool isSubscribed() const { return _sync.isSubscribed(); }
    // How many reads of the library have started.
    int loadCount() const { return _loadCount; }

Q_SIGNALS:
    void changed();
    void toastRequested(const QString &text);
    // The search field empties with the keyword.
    void searchCleared();

private:
    void _fail(const QString &prefix, const std::exception &e);

    GlobalSkillLibrarySync _sync;
    QList<agent::GlobalSkillEntity> _skills;
    QString _searchKeyword;
    std::optional<QString> _selectedUuid;
    bool _loading = false;
    std::optional<QString> _loadError;
    int _loadCount = 0;
};

} // namespace tavrio
