#include "agent/src/persistence/stores/device_config_store.h"

#include "agent/src/persistence/state_error.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace agent {

DeviceConfigEntity DeviceConfigStore::_rowToEntity(const base::RowMap &row)
{
    DeviceConfigEntity e;
    e.deviceId = base::sql::textOr(row, QStringLiteral("device_id"), QString());
    if (auto info = base::sql::looseText(row, QStringLiteral("device_info")); info && !info->isEmpty()) {
        const base::Json decoded = base::parseJson(*info);
        if (!decoded.is_object())
            throw TypeError(QStringLiteral("device_info is not a JSON object"));
        e.deviceInfo = DeviceInfoConfig::fromMap(decoded);
    }
    if (auto env = base::sql::looseText(row, QStringLiteral("env_vars")); env && !env->isEmpty()) {
        const base::Json decoded = base::parseJson(*env);
        if (!decoded.is_object())
            throw TypeError(QStringLiteral("env_vars is not a JSON object"));
        for (auto it = decoded.begin(); it != decoded.end(); ++it)
            e.environmentVariables.insert(base::fromStd(it.key()), it->is_string() ? base::fromStd(it->get<std::string>())
                                                                                   : base::fromStd(it->dump()));
    }
    e.createTime = base::sql::intOr(row, QStringLiteral("create_time"), 0);
    e.updateTime = base::sql::intOr(row, QStringLiteral("update_time"), 0);
    return e;
}

QCoro::Task<std::optional<DeviceConfigEntity>> DeviceConfigStore::find(QString deviceId) const
{
    auto job = [deviceId](SQLite::Database &db) -> std::optional<DeviceConfigEntity> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM device_configs WHERE device_id = ?"), {deviceId});
        if (!row)
            return std::nullopt;
        return _rowToEntity(*row);
    };
    co_return co_await run(std::move(job));
}

// getOrCreate and updateDeviceInfo wait more than once: each works on a copy
// of the store (see StoreBase).
QCoro::Task<DeviceConfigEntity> DeviceConfigStore::getOrCreate(QString deviceId) const
{
    const DeviceConfigStore store = *this;
    if (auto found = co_await store.find(deviceId))
        co_return *found;
    const qint64 now = base::Clock::current().nowMs();
    DeviceConfigEntity fresh;
    fresh.deviceId = deviceId;
    fresh.createTime = now;
    fresh.updateTime = now;
    co_await store.save(fresh);
    co_return fresh;
}

QCoro::Task<void> DeviceConfigStore::save(DeviceConfigEntity e) const
{
    base::Json env = base::Json::object();
    for (auto it = e.environmentVariables.begin(); it != e.environmentVariables.end(); ++it)
        env[base::toStd(it.key())] = base::toStd(*it);
    // A device without any facts stores "{}", as the column's default.
    const base::Json info = e.deviceInfo == DeviceInfoConfig{} ? base::Json::object() : e.deviceInfo.toMap();
    const base::sql::Args args{e.deviceId, base::fromStd(info.dump()), base::fromStd(env.dump()), e.createTime, e.updateTime};
    auto job = [args](SQLite::Database &db) {
        base::sql::execute(db, base::sql::insertSql(QStringLiteral("device_configs"),
                                        {"device_id", "device_info", "env_vars", "create_time", "update_time"}, base::sql::Conflict::Replace),
                     args);
    };
    co_await run(std::move(job));
}

QCoro::Task<void> DeviceConfigStore::updateDeviceInfo(QString deviceId, DeviceInfoConfig info) const
{
    const DeviceConfigStore store = *this;
    auto current = co_await store.find(deviceId);
    if (!current)
        current = co_await store.getOrCreate(deviceId);
    co_await store.save(current->copyWith(info, base::Clock::current().nowMs()));
}

} // namespace agent
