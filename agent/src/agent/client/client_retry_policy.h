#pragma once

#include "agent/src/agent/client/llm_chat_client.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace agent {

// A client's own repeat of a request whose answer never began: connection
// failures, 429 and 5xx. The waits double from the first delay up to the
// longest, a little longer by the jitter, or what the server's Retry-After
// asks within the longest. The last failure is the one the caller sees.
struct ClientRetryPolicy
{
    int maxRetries = 3;
    int initialDelayMs = 1000;
    int maxDelayMs = 60'000;
    double jitter = 0.1;
    // Told before each wait: the retry's number from 1, the wait, the failure's text.
    std::function<void(int retry, int delayMs, const QString &error)> onRetry;

    // An attempt is handed a flag it sets once its answer starts streaming.
    using Attempt = std::function<QCoro::Task<LlmResponse>(std::shared_ptr<bool> started)>;

    static bool isRetryable(std::exception_ptr error, bool streamStarted);
    // Runs the attempt and repeats it while the policy allows; an abort ends a wait at once.
    QCoro::Task<LlmResponse> run(Attempt attempt, AbortHandle abort) const;

    // Every wait is multiplied by `scale`, so tests need not wait seconds; 1 restores.
    static void setTimeScaleForTesting(double scale);
};

} // namespace agent
