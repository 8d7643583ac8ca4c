/*
 * Holds the settings that steer repeated model calls and a snapshot of how far such a sequence has
 * come. RetryConfig supplies the number of retries and the waits between them, and
 * AgentRetryProgress reports the state with the errors so far. Both are plain values that travel
 * as JSON maps.
 */
#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// The retry policy of model calls.
struct RetryConfig
{
    // Retries come on top of the first call, so 5 allows up to six calls and 0 allows one.
    int maxRetries = 5;
    int baseDelayMs = 2000;
    // Bounds the doubled delay and also the wait a server asks for.
    int maxDelayMs = 16000;
    bool jitter = false;
    QList<int> retryableStatusCodes{408, 429, 500, 502, 503, 504};

    static const RetryConfig &defaults();
    static RetryConfig fromMap(const base::Json &map);
    base::Json toMap() const;
    // n counts retries from 0; with the defaults 2000, 4000, 8000, 16000, 16000.
    int nextDelay(int n) const;
    QString toString() const;

    friend bool operator==(const RetryConfig &a, const RetryConfig &b)
    {
        return a.maxRetries == b.maxRetries && a.baseDelayMs == b.baseDelayMs && a.maxDelayMs == b.maxDelayMs
            && a.jitter == b.jitter;
    }
};

size_t qHash(const RetryConfig &config, size_t seed = 0);

// The state of a running retry sequence, as the agent publishes it.
struct AgentRetryProgress
{
    int attempt = 0;
    int maxRetries = 0;
    std::optional<QString> error;
    QStringList errors;
    std::optional<int> delayMs;
    std::optional<base::DateTime> nextRetryAt;
    bool contextOverflow = false;
    bool contextCompressed = false;
    base::DateTime updatedAt = base::DateTime::now();

    // Without the cast, 1 of 5 would divide as integers to 0 instead of 0.2. No allowed retries
    // counts as finished, which also avoids dividing by zero.
    double progress() const { return maxRetries > 0 ? double(attempt) / maxRetries : 1.0; }
    base::Json toMap() const;
    static AgentRetryProgress fromMap(const base::Json &map);
};

} // namespace agent
