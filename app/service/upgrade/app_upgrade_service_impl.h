#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The data upgrades applied to one space. All runs of all spaces take one
// lock, so a space switch waits for the start-up run.
class AppUpgradeServiceImpl final
{
public:
    static AppUpgradeServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();
    static QString versionKey(const QString &spaceId);

    // Runs the pending upgrades; the stored version moves only when all succeeded.
    QCoro::Task<void> checkAndUpgrade();
    int getCurrentVersion() const;

    explicit AppUpgradeServiceImpl(QString spaceId);

private:
    QCoro::Task<void> performUpgrade(int current, int target);

    QString _spaceId;
};

} // namespace tavrio
