#include "app/service/file/file_retry_rounds.h"

#include "app/service/config/config_service_impl.h"
#include "backup/src/service/message/zoltbak_message_service_impl.h"

#include <QTimer>

#include <algorithm>

namespace tavrio {

FileRetryRounds::FileRetryRounds(Round round) : _run(std::move(round)), _timer(std::make_unique<QTimer>())
{
    _timer->setSingleShot(true);
    QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [this] {
        _inRound = true;
        _run();
    });
}

FileRetryRounds::~FileRetryRounds() = default;

int FileRetryRounds::intervalMs()
{
    // The pace and floor of the timed reads of messages.
    const qint64 seconds =
        ConfigServiceImpl::instance().readConfig<qint64>(QStringLiteral("tavrio.sync.realTimeInterval"), 5).value_or(5);
    return int(std::clamp<qint64>(seconds, backup::ZoltbakMessageServiceImpl::minimumIntervalSeconds, 86400)) * 1000;
}

void FileRetryRounds::fetchStarted(const QString &uuid)
{
    ++_fetching[uuid];
}

void FileRetryRounds::fetchEnded(const QString &uuid, bool failed)
{
    if (auto it = _fetching.find(uuid); it != _fetching.end() && --it.value() <= 0)
        _fetching.erase(it);
    if (failed)
        _failedFetches.insert(uuid, _round);
    else
        _failedFetches.remove(uuid);
    arm();
}

bool FileRetryRounds::fetchFailed(const QString &uuid) const
{
    return _failedFetches.contains(uuid);
}

bool FileRetryRounds::failedWhileShown(const QString &uuid) const
{
    const auto it = _failedFetches.constFind(uuid);
    // Under way, or told to look again at the next round.
    return it != _failedFetches.constEnd() && (_fetching.contains(uuid) || it.value() >= _round + 1 - kRoundsShown);
}

void FileRetryRounds::uploadFailed(const QString &uuid)
{
    if (!_failedUploads.contains(uuid))
        _failedUploads.append(uuid);
    arm();
}

bool FileRetryRounds::uploaded(const QString &uuid)
{
    _failedUploads.removeAll(uuid);
    return _passFailures.remove(uuid) && !_passOpen && _passFailures.isEmpty();
}

void FileRetryRounds::passStarted()
{
    _passFailures.clear();
    _passOpen = true;
}

void FileRetryRounds::passFailed(const QString &uuid)
{
    _passFailures.insert(uuid);
    uploadFailed(uuid);
}

int FileRetryRounds::passEnded()
{
    _passOpen = false;
    return int(_passFailures.size());
}

QStringList FileRetryRounds::beginRound()
{
    ++_round;
    QStringList shown;
    for (auto it = _failedFetches.cbegin(); it != _failedFetches.cend(); ++it) {
        // One under way tells its own outcome.
        if (!_fetching.contains(it.key()) && it.value() >= _round - kRoundsShown)
            shown << it.key();
    }
    return shown;
}

void FileRetryRounds::endRound()
{
    _inRound = false;
    arm();
}

bool FileRetryRounds::hasWork() const
{
    if (!_failedUploads.isEmpty())
        return true;
    return std::any_of(_failedFetches.keyBegin(), _failedFetches.keyEnd(),
                       [this](const QString &uuid) { return failedWhileShown(uuid); });
}

void FileRetryRounds::arm()
{
    if (_inRound || _timer->isActive() || !hasWork())
        return;
    _timer->start(intervalMs());
}

} // namespace tavrio
