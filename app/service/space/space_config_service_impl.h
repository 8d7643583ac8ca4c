#pragma once

#include "app/entity/space_config.h"
#include "app/utils/space_config_lookup.h"

#include <QList>

#include <functional>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The list of spaces and the current space, kept in the configuration store.
// It holds no state: every operation reads the list and writes it back whole.
class SpaceConfigServiceImpl final : public SpaceConfigLookup
{
public:
    static constexpr auto kConfigListKey = "tavrio.space.configList";
    static constexpr auto kCurrentSpaceKey = "tavrio.space.currentSpace";
    // An unreadable list is kept here before any save replaces it.
    static constexpr auto kConfigListBackupKey = "tavrio.space.configList.unreadable";
    static constexpr auto kDefaultSpaceName = "默认空间";

    // Null while the store is unopened, "" when no space is current.
    std::optional<QString> getCurrentSpaceId() const override;
    QCoro::Task<std::optional<SpaceConfig>> getCurrentSpace() const;
    QCoro::Task<std::optional<SpaceConfig>> queryConfig(const QString &uuid) const;
    QCoro::Task<QList<SpaceConfig>> queryAllConfigs() const;
    QCoro::Task<void> addConfig(SpaceConfig config);
    QCoro::Task<void> updateConfig(SpaceConfig config);
    QCoro::Task<void> deleteConfig(const QString &uuid);
    QCoro::Task<void> updateCurrentSpace(const QString &uuid);
    // Told the new id after a space has become current (the LAN brings its client up).
    void setCurrentSpaceListener(std::function<void(const QString &uuid)> listener) { _currentSpaceListener = std::move(listener); }
    QCoro::Task<QString> createDefaultSpace() override;

    // Synchronous cores of the operations above.
    QList<SpaceConfig> readList() const;
    std::optional<SpaceConfig> findConfig(const QString &uuid) const override;

private:
    void saveList(const QList<SpaceConfig> &list);

    std::function<void(const QString &uuid)> _currentSpaceListener;
    mutable QString _cachedListText;
    mutable QList<SpaceConfig> _cachedList;
};

class SpaceConfigService final
{
public:
    static SpaceConfigServiceImpl &instance();
};

} // namespace tavrio
