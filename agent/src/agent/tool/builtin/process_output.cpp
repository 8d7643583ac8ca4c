/*
 * Runs a child process and gathers its two output streams through signal handlers while the
 * coroutine waits for the end or the time limit. The handlers and the coroutine share one result
 * object, which is copied out once the handlers are disconnected.
 */
#include "agent/src/agent/tool/builtin/process_output.h"

#include "agent/src/agent/tool/builtin/child_process.h"

#include <memory>

namespace agent {

namespace {

void keep(QString &text, qint64 &chars, const QString &chunk, qint64 maxChars)
{
    // Counts the whole chunk before cutting it: with a maximum of 10 and 8 kept, a chunk of 5 adds
    // 2 characters and brings the count to 13.
    chars += chunk.size();
    if (text.size() < maxChars)
        text += chunk.left(maxChars - text.size());
}

} // namespace

QCoro::Task<ProcessOutput> ProcessOutput::run(QString program, QStringList arguments,
                                              std::optional<QString> workingDirectory, std::chrono::milliseconds limit,
                                              std::optional<QProcessEnvironment> environment, qint64 maxChars)
{
    auto process = std::make_shared<ChildProcess>();
    auto output = std::make_shared<ProcessOutput>();
    QObject::connect(process.get(), &ChildProcess::stdoutText, process.get(), [output, maxChars](const QString &chunk) {
        keep(output->stdoutText, output->stdoutChars, chunk, maxChars);
    });
    QObject::connect(process.get(), &ChildProcess::stderrText, process.get(), [output, maxChars](const QString &chunk) {
        keep(output->stderrText, output->stderrChars, chunk, maxChars);
    });
    if (environment)
        process->setEnvironment(*environment);
    // Started only after both handlers are connected, so early output is not lost.
    process->start(program, arguments, workingDirectory);
    const bool ended = co_await process->waitEnded(limit);
    if (!ended) {
        // Text received before the limit stays in the result, and exitCode stays -1.
        process->killGroup();
        output->outcome = Outcome::timedOut;
    } else if (process->failedToStart()) {
        output->outcome = Outcome::failedToStart;
        output->errorText = process->errorText();
    } else {
        output->exitCode = process->exitCode().value_or(-1);
    }
    // From here no late chunk can change the result while it is copied.
    QObject::disconnect(process.get(), nullptr, nullptr, nullptr);
    co_return *output;
}

} // namespace agent
