/*
 * Reads the compression settings from a JSON map, writes them back, and derives the token count
 * that compression aims for. A key that is absent or null keeps the field's default, so a partial
 * map is valid, while a value of the wrong type throws TypeError.
 */
#include "agent/src/agent/adapter/context_compression_config.h"

#include "agent/src/persistence/state_error.h"

#include <cmath>

namespace agent {
namespace {

int intOr(const base::Json &map, const char *key, int fallback)
{
    const auto it = map.find(key);
    // An explicit null counts as absent.
    if (it == map.end() || it->is_null())
        return fallback;
    // A fractional JSON number is refused here rather than truncated, so 3.0 throws while 3
    // passes.
    if (!it->is_number_integer())
        throw TypeError(QStringLiteral("%1 应为整数").arg(QString::fromLatin1(key)));
    return it->get<int>();
}

} // namespace

ContextCompressionConfig ContextCompressionConfig::fromMap(const base::Json &map)
{
    ContextCompressionConfig c;
    // Anything but an object yields the defaults; there maxContextTokens is 0, which the
    // compressor takes as compression being off.
    if (!map.is_object())
        return c;
    c.maxContextTokens = intOr(map, "maxContextTokens", c.maxContextTokens);
    c.reservedOutputTokens = intOr(map, "reservedOutputTokens", c.reservedOutputTokens);
    c.recentTurnsKeep = intOr(map, "recentTurnsKeep", c.recentTurnsKeep);
    c.toolResultMaxChars = intOr(map, "toolResultMaxChars", c.toolResultMaxChars);
    c.summaryMaxTokens = intOr(map, "summaryMaxTokens", c.summaryMaxTokens);
    c.cooldownMessageCount = intOr(map, "cooldownMessageCount", c.cooldownMessageCount);
    const auto ratio = map.find("compressionTargetRatio");
    if (ratio != map.end() && !ratio->is_null()) {
        // Integers pass too, so a ratio written as 1 is read as 1.0.
        if (!ratio->is_number())
            throw TypeError(QStringLiteral("compressionTargetRatio 应为数字"));
        c.compressionTargetRatio = ratio->get<double>();
    }
    return c;
}

base::Json ContextCompressionConfig::toMap() const
{
    return base::Json{{"maxContextTokens", maxContextTokens},         {"reservedOutputTokens", reservedOutputTokens},
                      {"recentTurnsKeep", recentTurnsKeep},           {"toolResultMaxChars", toolResultMaxChars},
                      {"summaryMaxTokens", summaryMaxTokens},         {"cooldownMessageCount", cooldownMessageCount},
                      {"compressionTargetRatio", compressionTargetRatio}};
}

QString ContextCompressionConfig::toString() const
{
    return QStringLiteral("ContextCompressionConfig(maxContextTokens: %1, reservedOutputTokens: %2, recentTurnsKeep: %3, toolResultMaxChars: %4)")
        .arg(maxContextTokens)
        .arg(reservedOutputTokens)
        .arg(recentTurnsKeep)
        .arg(toolResultMaxChars);
}

int ContextCompressionConfig::targetThreshold() const
{
    return static_cast<int>(std::round(maxContextTokens * compressionTargetRatio));
}

} // namespace agent
