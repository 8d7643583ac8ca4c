#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

namespace tavrio {

// What of one space's files could not be moved, tried again with the sync's
// rounds (every interval of the timed reads of messages) until it moves:
// pictures whose fetch failed, looked up again while a page asks for them, and
// uploads that failed, sent again until the storage takes them. Nothing is
// kept across a restart: the next showing, the full sync at start and the
// failed rows of the sync queue do it.
class FileRetryRounds final
{
public:
    using Round = std::function<void()>;
    // `round` runs once the interval has passed while something waits, and
    // ends by calling endRound().
    explicit FileRetryRounds(Round round);
    ~FileRetryRounds();
    Q_DISABLE_COPY_MOVE(FileRetryRounds)

    void fetchStarted(const QString &uuid);
    // `failed`: the fetch read failed; otherwise it fetched the file, found it
    // still on its way, or had nothing to fetch.
    void fetchEnded(const QString &uuid, bool failed);
    // Its last fetch in this run failed.
    bool fetchFailed(const QString &uuid) const;
    // It failed and a page asked for it in the last rounds: it is shown.
    bool failedWhileShown(const QString &uuid) const;

    void uploadFailed(const QString &uuid);
    // True when it was the last one the ended pass of every file failed on.
    bool uploaded(const QString &uuid);
    // A pass sending every file the storage lacks: what it could not send
    // goes with the rounds, and once all of it has gone up its failure is
    // done. A new pass stands for the ones before it.
    void passStarted();
    void passFailed(const QString &uuid);
    // How many of the files it failed on still wait.
    int passEnded();
    // In the order they failed.
    const QStringList &failedUploads() const { return _failedUploads; }

    // A round begins: the failed pictures a page asked for in the last
    // rounds, to be looked up again; one nobody asked for rests until asked.
    QStringList beginRound();
    void endRound();

private:
    // A page asks again within this many rounds of being told to.
    static constexpr int kRoundsShown = 2;
    bool hasWork() const;
    void arm();
    static int intervalMs();

    Round _run;
    std::unique_ptr<QTimer> _timer;
    int _round = 0;
    bool _inRound = false;
    // uuid → the round in which it was last asked for.
    QHash<QString, int> _failedFetches;
    QHash<QString, int> _fetching;
    QStringList _failedUploads;
    QSet<QString> _passFailures;
    bool _passOpen = false;
};

} // namespace tavrio
