/*
 * Reads typed optional fields from a JSON record. The readers share one lookup that treats an
 * absent and a null value alike and throws when the record is not an object.
 */
#include "app/widgets/ai/work_popups/work_record_fields.h"

#include "base/clock.h"
#include "base/error.h"

namespace tavrio::work_records {

namespace {
// The pointer refers into the map, so it is valid only while the map lives unchanged.
const base::Json *member(const base::Json &map, const char *key)
{
    if (!map.is_object())
        throw base::Error(QStringLiteral("记录不是对象"));
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}
} // namespace

std::optional<QString> text(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw base::Error(QStringLiteral("字段类型错误: ") + QString::fromLatin1(key));
    return base::fromStd(v->get<std::string>());
}

std::optional<qint64> integer(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    // A number with a fraction, such as 1.5, is a type error here, not rounded.
    if (!v->is_number_integer())
        throw base::Error(QStringLiteral("字段类型错误: ") + QString::fromLatin1(key));
    return v->get<qint64>();
}

std::optional<QDateTime> millisTime(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    // A wrong type gives nullopt here, where text and integer throw, so callers can fall back to
    // now().
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(v->get<qint64>(), base::Clock::current().zone());
}

QDateTime now()
{
    return base::Clock::current().nowLocal();
}

} // namespace tavrio::work_records
