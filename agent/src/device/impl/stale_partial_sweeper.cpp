/*
 * Deletes partial files that have gone without a write for the idle limit. Writes noted in a table
 * feed a timer that runs only while the table has entries, and a folder sweep also catches files
 * the table does not know. Paths are cleaned before use as keys, so different spellings of one
 * path meet in one entry.
 */
#include "agent/src/device/impl/stale_partial_sweeper.h"

#include "agent/src/device/impl/partial_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace agent {

StalePartialSweeper::StalePartialSweeper(QObject *parent) : QObject(parent)
{
    // Half the limit: at 60000 ms the timer fires every 30000 ms, so an idle partial goes roughly
    // 60 to 90 seconds after its last write.
    _timer.setInterval(_idleLimitMs / 2);
    QObject::connect(&_timer, &QTimer::timeout, this, &StalePartialSweeper::_sweep);
}

StalePartialSweeper::~StalePartialSweeper() = default;

void StalePartialSweeper::setIdleLimitMs(int ms)
{
    _idleLimitMs = std::max(1, ms);
    // A limit of 1 would halve to 0, and a zero interval fires on every pass of the event loop.
    _timer.setInterval(std::max(1, _idleLimitMs / 2));
}

void StalePartialSweeper::written(const QString &path)
{
    _lastWrite.insert(QDir::cleanPath(path), QDateTime::currentMSecsSinceEpoch());
    if (!_timer.isActive())
        _timer.start();
}

void StalePartialSweeper::settled(const QString &path)
{
    _lastWrite.remove(QDir::cleanPath(path));
    if (_lastWrite.isEmpty())
        _timer.stop();
}

void StalePartialSweeper::_sweep()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto it = _lastWrite.begin(); it != _lastWrite.end();) {
        if (now - it.value() < _idleLimitMs) {
            ++it;
            continue;
        }
        QFile::remove(it.key());
        // erase gives the next entry, so the loop must not advance again here.
        it = _lastWrite.erase(it);
    }
    if (_lastWrite.isEmpty())
        _timer.stop();
}

void StalePartialSweeper::sweepFolder(const QString &folder)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral(".*") + partial_file::kSuffix},
                                                             QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        // The wildcard also matches names with nothing between dot and suffix, which are not
        // partials.
        if (!partial_file::isPartial(path))
            continue;
        // A transfer of this run is judged by its last write, an older one by its file's time.
        const qint64 last = _lastWrite.value(path, entry.lastModified().toMSecsSinceEpoch());
        if (now - last >= _idleLimitMs) {
            QFile::remove(path);
            _lastWrite.remove(path);
        }
    }
}

} // namespace agent
