#include "agent/src/lan/held_employee_words.h"

#include <QPointer>
#include <QSet>

namespace agent {

namespace {

qint64 bytesOf(const LanMessage &message)
{
    return 2 * (qint64(message.content.value_or(QString()).size()) + message.fileName.value_or(QString()).size()) + 256;
}

} // namespace

HeldEmployeeWords::HeldEmployeeWords(Believes believes, Take release, Take drop, QObject *parent)
    : QObject(parent), _believes(std::move(believes)), _release(std::move(release)), _drop(std::move(drop))
{
    _clock.start();
    _tick.setInterval(kRecheckMs);
    connect(&_tick, &QTimer::timeout, this, &HeldEmployeeWords::recheck);
}

HeldEmployeeWords::~HeldEmployeeWords() = default;

bool HeldEmployeeWords::holdsFrom(const QString &employeeId, const QString &sender) const
{
    for (const Held &held : _held)
        if (held.employeeId == employeeId && held.message.fromId == sender)
            return true;
    return false;
}

void HeldEmployeeWords::_count(const Held &held)
{
    Share &share = _shares[held.message.fromId.value_or(QString())];
    ++share.words;
    share.bytes += held.bytes;
}

bool HeldEmployeeWords::hold(const QString &employeeId, LanMessage message, QString via)
{
    const qint64 bytes = bytesOf(message);
    const Share share = _shares.value(message.fromId.value_or(QString()));
    if (share.words >= kMaxWords || share.bytes + bytes > kMaxBytes)
        return false;
    _held.push_back(Held{employeeId, std::move(message), std::move(via), _clock.elapsed(), bytes});
    _count(_held.back());
    if (!_tick.isActive())
        _tick.start();
    return true;
}

void HeldEmployeeWords::recheck()
{
    QPointer<HeldEmployeeWords> self(this);
    std::deque<Held> pending;
    pending.swap(_held);
    _shares.clear();
    const qint64 now = _clock.elapsed();
    // A sender's word kept back keeps its later words back too: they go out in order.
    QSet<QString> keptBack;
    while (!pending.empty()) {
        Held held = std::move(pending.front());
        pending.pop_front();
        const QString sender = held.message.fromId.value_or(QString());
        const QString pair = held.employeeId + u'\n' + sender;
        if (!keptBack.contains(pair) && _believes(held.employeeId, sender)) {
            _release(held.employeeId, held.message, held.via);
        } else if (now - held.at > _holdMs) {
            _drop(held.employeeId, held.message, held.via);
        } else {
            keptBack.insert(pair);
            _held.push_back(std::move(held));
            _count(_held.back());
        }
        if (!self)
            return;
    }
    if (_held.empty())
        _tick.stop();
}

} // namespace agent
