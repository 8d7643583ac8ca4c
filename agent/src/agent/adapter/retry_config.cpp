/*
 * Turns the retry policy and the published retry state into JSON maps and back, and computes the
 * back-off between tries. Both fromMap functions read numbers through truncated(), so a number of
 * the wrong type throws TypeError, while a missing or null one falls back to a default. The policy
 * is strict about its other fields too, whereas the progress state skips texts and flags of the
 * wrong type.
 */
#include "agent/src/agent/adapter/retry_config.h"

#include "agent/src/persistence/state_error.h"

#include "base/clock.h"

#include <QHash>

#include <cmath>

namespace agent {

namespace {

// A missing key and an explicit null both give nullopt, so callers supply their default with
// value_or.
std::optional<qint64> truncated(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw TypeError(QStringLiteral("%1: expected a number").arg(QLatin1String(key)));
    // Going through double accepts integers and fractions alike and cuts toward zero: 2.9 becomes
    // 2 and -2.9 becomes -2. Integers beyond 2^53 may lose their last digits on the way.
    return qint64(it->get<double>());
}

} // namespace

const RetryConfig &RetryConfig::defaults()
{
    // A function-local static lives until the program ends, so callers such as effectiveRetry()
    // can hand out the reference.
    static const RetryConfig config;
    return config;
}

RetryConfig RetryConfig::fromMap(const base::Json &map)
{
    // Starts from the member defaults, so a key left out of the map keeps its default value.
    RetryConfig c;
    c.maxRetries = int(truncated(map, "maxRetries").value_or(c.maxRetries));
    c.baseDelayMs = int(truncated(map, "baseDelayMs").value_or(c.baseDelayMs));
    c.maxDelayMs = int(truncated(map, "maxDelayMs").value_or(c.maxDelayMs));
    if (auto it = map.find("jitter"); it != map.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw TypeError(QStringLiteral("jitter: expected a boolean"));
        c.jitter = it->get<bool>();
    }
    if (auto it = map.find("retryableStatusCodes"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("retryableStatusCodes: expected a list"));
        // A given list replaces the default codes instead of adding to them, and an empty list
        // leaves none.
        c.retryableStatusCodes.clear();
        for (const auto &code : *it) {
            // Stricter than the numbers above: 429.0 is refused here, while a maxRetries of 5.0 is
            // accepted.
            if (!code.is_number_integer())
                throw TypeError(QStringLiteral("retryableStatusCodes: expected integers"));
            c.retryableStatusCodes.append(code.get<int>());
        }
    }
    return c;
}

base::Json RetryConfig::toMap() const
{
    base::Json m = base::Json::object();
    m["maxRetries"] = maxRetries;
    m["baseDelayMs"] = baseDelayMs;
    m["maxDelayMs"] = maxDelayMs;
    m["jitter"] = jitter;
    base::Json codes = base::Json::array();
    for (int c : retryableStatusCodes)
        codes.push_back(c);
    m["retryableStatusCodes"] = std::move(codes);
    return m;
}

// Doubles the base delay n times, caps it, then applies jitter if that is on. With the defaults n
// = 2 gives 2000 * 4 = 8000, and n = 4 gives 32000, capped to 16000.
int RetryConfig::nextDelay(int n) const
{
    if (n < 0)
        return 0;
    // Computed in double because an int would overflow before the cap could act: 2000 * 2^21 is
    // already above its range.
    double value = double(baseDelayMs) * std::pow(2.0, n);
    if (value > maxDelayMs)
        value = maxDelayMs;
    // The clock's microseconds modulo 9973 serve as a cheap random fraction from 0 to just under
    // 1. Coming after the cap, it can only shorten the wait: a remainder of 4986 turns 16000 into
    // 7999, and a remainder of 0 gives no wait at all.
    if (jitter)
        value *= double(base::Clock::current().nowMicros() % 9973) / 9973.0;
    return int(std::round(value));
}

QString RetryConfig::toString() const
{
    QStringList codes;
    for (int c : retryableStatusCodes)
        codes.append(QString::number(c));
    return QStringLiteral("RetryConfig(maxRetries: %1, baseDelayMs: %2, maxDelayMs: %3, jitter: %4, retryableStatusCodes: [%5])")
        .arg(maxRetries)
        .arg(baseDelayMs)
        .arg(maxDelayMs)
        .arg(jitter ? QStringLiteral("true") : QStringLiteral("false"), codes.join(QStringLiteral(", ")));
}

// Must stay in step with operator==, because configs that compare equal have to hash alike.
size_t qHash(const RetryConfig &c, size_t seed)
{
    return qHashMulti(seed, c.maxRetries, c.baseDelayMs, c.maxDelayMs, c.jitter);
}

// Optional values are written only when set and the two flags only when true, so a reader must
// take a missing key as unset or false.
base::Json AgentRetryProgress::toMap() const
{
    base::Json m = base::Json::object();
    m["attempt"] = attempt;
    m["maxRetries"] = maxRetries;
    if (error) m["error"] = base::toStd(*error);
    if (!errors.isEmpty()) {
        base::Json list = base::Json::array();
        for (const QString &e : errors)
            list.push_back(base::toStd(e));
        m["errors"] = std::move(list);
    }
    if (delayMs) m["delayMs"] = *delayMs;
    if (nextRetryAt) m["nextRetryAt"] = base::toStd(nextRetryAt->toIso8601());
    if (contextOverflow) m["contextOverflow"] = true;
    if (contextCompressed) m["contextCompressed"] = true;
    // Derived from attempt and maxRetries for the reader's convenience; fromMap ignores it and
    // computes it anew.
    m["progress"] = progress();
    m["updatedAt"] = base::toStd(updatedAt.toIso8601());
    return m;
}

AgentRetryProgress AgentRetryProgress::fromMap(const base::Json &map)
{
    auto text = [&](const char *key) -> std::optional<QString> {
        auto it = map.find(key);
        if (it == map.end() || !it->is_string())
            return std::nullopt;
        return base::fromStd(it->get<std::string>());
    };
    // A missing key or a value that is not a boolean counts as false instead of throwing.
    auto flag = [&](const char *key) {
        auto it = map.find(key);
        return it != map.end() && it->is_boolean() && it->get<bool>();
    };
    AgentRetryProgress p;
    p.attempt = int(truncated(map, "attempt").value_or(0));
    p.maxRetries = int(truncated(map, "maxRetries").value_or(0));
    p.error = text("error");
    if (auto it = map.find("errors"); it != map.end() && it->is_array()) {
        for (const auto &e : *it)
            if (e.is_string())
                p.errors.append(base::fromStd(e.get<std::string>()));
    } else if (p.error) {
        // A map with a single error but no error list still yields a list, holding that one entry.
        p.errors.append(*p.error);
    }
    if (auto d = truncated(map, "delayMs"))
        p.delayMs = int(*d);
    if (auto t = text("nextRetryAt"))
        p.nextRetryAt = base::DateTime::parse(*t);
    p.contextOverflow = flag("contextOverflow");
    p.contextCompressed = flag("contextCompressed");
    // When the time is missing or does not parse, updatedAt keeps the moment p was constructed.
    if (auto t = text("updatedAt"); t && base::DateTime::parse(*t))
        p.updatedAt = *base::DateTime::parse(*t);
    return p;
}

} // namespace agent
