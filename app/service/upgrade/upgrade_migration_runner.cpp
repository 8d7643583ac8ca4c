#include "app/service/upgrade/upgrade_migration_runner.h"

#include "app/service/upgrade/v21_tag_migration.h"
#include "app/service/upgrade/v23_data_reload_migration.h"
#include "base/console.h"
#include "base/reset_registry.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <optional>

namespace tavrio {

namespace {

UpgradeMigrationRunner::Migrations defaults()
{
    return {std::make_shared<V21TagMigration>(), std::make_shared<V23DataReloadMigration>()};
}

std::optional<UpgradeMigrationRunner::Migrations> &overridden()
{
    static std::optional<UpgradeMigrationRunner::Migrations> list;
    [[maybe_unused]] static const bool registered = base::registerReset(&UpgradeMigrationRunner::resetForTesting);
    return list;
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

const UpgradeMigrationRunner::Migrations &UpgradeMigrationRunner::migrations()
{
    static const Migrations registered = defaults();
    return overridden() ? *overridden() : registered;
}

int UpgradeMigrationRunner::currentVersion()
{
    int top = 0;
    for (const auto &m : migrations())
        top = std::max(top, m->version());
    return top;
}

QCoro::Task<void> UpgradeMigrationRunner::run(int from, int to, QString spaceId)
{
    if (from == to)
        co_return;
    const QString p = QStringLiteral("[UpgradeMigrationRunner] ");
    base::printLine(p + "Running migrations: " + QString::number(from) + " -> " + QString::number(to)
                    + " (spaceId: " + spaceId + ")");
    Migrations pending;
    for (const auto &m : migrations()) {
        if (m->version() > from && m->version() <= to)
            pending.push_back(m);
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto &a, const auto &b) { return a->version() < b->version(); });
    QStringList versions;
    for (const auto &m : pending)
        versions << QString::number(m->version());
    base::printLine(p + "Pending migrations: [" + versions.join(QStringLiteral(", ")) + "]");

    for (const auto &m : pending) {
        const QString version = QString::number(m->version());
        base::printLine(p + "Running migration " + version + " (spaceId: " + spaceId + ")");
        std::exception_ptr failure;
        try {
            co_await m->up(spaceId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            base::printLine(p + "Migration " + version + " failed: " + describe(failure));
            std::rethrow_exception(failure);
        }
        base::printLine(p + "Migration " + version + " completed");
    }
    base::printLine(p + "All migrations completed");
}

void UpgradeMigrationRunner::setMigrationsForTesting(Migrations migrations)
{
    overridden() = std::move(migrations);
}

void UpgradeMigrationRunner::resetForTesting()
{
    overridden().reset();
}

} // namespace tavrio
