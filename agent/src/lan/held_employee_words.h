#pragma once

#include "agent/src/entity/lan_message.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace agent {

// Words on an employee from a device it does not run on as known here, held
// a while in the order they came instead of dropped: the record of a move can
// arrive after the first words of the device the employee moved to, its first
// reply among them. Released once their sender is the one to believe, dropped
// when the while is out. Each sender holds a bounded share of its own: a peer
// that is never believed cannot crowd out the device an employee moves to.
class HeldEmployeeWords final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldEmployeeWords)

public:
    // The remote call's time-out: a move's broadcast held up behind a silent
    // device still comes in time.
    static constexpr int kHoldMs = 30000;
    // Per sender.
    static constexpr int kMaxWords = 1000;
    static constexpr qint64 kMaxBytes = qint64(32) << 20;
    static constexpr int kRecheckMs = 50;

    using Believes = std::function<bool(const QString &employeeId, const QString &sender)>;
    // `via` is what the holder gave with the word (the connection it came on).
    using Take = std::function<void(const QString &employeeId, const LanMessage &message, const QString &via)>;

    HeldEmployeeWords(Believes believes, Take release, Take drop, QObject *parent = nullptr);
    ~HeldEmployeeWords() override;

    // Earlier words of this sender on the employee are held: a later one waits behind them.
    bool holdsFrom(const QString &employeeId, const QString &sender) const;
    // False when the sender's held words are at their bound; the caller drops the word.
    bool hold(const QString &employeeId, LanMessage message, QString via = {});
    // Releases in order what is now believed, drops what waited too long.
    void recheck();
    int size() const { return int(_held.size()); }
    void setHoldMsForTesting(int ms) { _holdMs = ms; }

private:
    struct Held
    {
        QString employeeId;
        LanMessage message;
        QString via;
        qint64 at = 0;
        qint64 bytes = 0;
    };

    struct Share
    {
        int words = 0;
        qint64 bytes = 0;
    };
    void _count(const Held &held);

    Believes _believes;
    Take _release;
    Take _drop;
    std::deque<Held> _held;
    QHash<QString, Share> _shares;
    int _holdMs = kHoldMs;
    QElapsedTimer _clock;
    QTimer _tick;
};

} // namespace agent
