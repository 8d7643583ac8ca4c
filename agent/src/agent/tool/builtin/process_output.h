#pragma once

#include <qcoro/qcorotask.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace agent {

// The collected result of one program run to its end.
struct ProcessOutput
{
    enum class Outcome { exited, timedOut, failedToStart };
    Outcome outcome = Outcome::exited;
    int exitCode = -1;
    // The first `maxChars` characters of each stream; the rest is counted, not kept.
    QString stdoutText;
    QString stderrText;
    qint64 stdoutChars = 0;
    qint64 stderrChars = 0;
    QString errorText; // why it did not start

    // Runs the program directly (no shell) in its own process group; on time-out
    // the whole group is killed.
    static QCoro::Task<ProcessOutput> run(QString program, QStringList arguments,
                                          std::optional<QString> workingDirectory, std::chrono::milliseconds limit,
                                          std::optional<QProcessEnvironment> environment = std::nullopt,
                                          qint64 maxChars = kDefaultMaxChars);

    // What a stream keeps unless told otherwise: far more than any caller shows.
    static constexpr qint64 kDefaultMaxChars = 1024 * 1024;
};

} // namespace agent
