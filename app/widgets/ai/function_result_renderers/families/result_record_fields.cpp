/*
 * Reads fields from a JSON result record without failing on a missing record, key or type. The
 * readers go through value(), which folds a missing key, a null and a non-object into nullptr; the
 * typed readers then add their own type check. The overloads taking an optional record unwrap it
 * and forward. Returned pointers refer into the caller's record, so they hold only while it lives
 * unchanged.
 */
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"

namespace tavrio::result_fields {

const base::Json *value(const base::Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

const base::Json *value(const std::optional<base::Json> &record, const char *key)
{
    // Dereferencing selects the overload for a plain object; passing record itself would call this
    // function again without end.
    return record ? value(*record, key) : nullptr;
}

std::optional<QString> text(const base::Json &object, const char *key)
{
    const base::Json *found = value(object, key);
    if (!found || !found->is_string())
        return std::nullopt;
    return base::fromStd(found->get<std::string>());
}

std::optional<QString> text(const std::optional<base::Json> &record, const char *key)
{
    return record ? text(*record, key) : std::nullopt;
}

// A value of the wrong type does not stop the search, but an empty text does, since it is still a
// text.
std::optional<QString> firstText(const std::optional<base::Json> &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (auto found = text(record, key))
            return found;
    }
    return std::nullopt;
}

QString textForm(const base::Json &value)
{
    // Texts are taken out directly because dump() would put them in quotes and escape them.
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

std::optional<QString> shown(const base::Json &object, const char *key)
{
    const base::Json *found = value(object, key);
    if (!found)
        return std::nullopt;
    return textForm(*found);
}

std::optional<QString> shown(const std::optional<base::Json> &record, const char *key)
{
    return record ? shown(*record, key) : std::nullopt;
}

const base::Json *array(const std::optional<base::Json> &record, const char *key)
{
    const base::Json *found = value(record, key);
    return found && found->is_array() ? found : nullptr;
}

// Returns 0 exactly when array() gives nullptr or the list is empty, so a loop bounded by it may
// index the array without a null check.
int arrayLength(const std::optional<base::Json> &record, const char *key)
{
    const base::Json *found = array(record, key);
    return found ? static_cast<int>(found->size()) : 0;
}

std::optional<qint64> integer(const std::optional<base::Json> &record, const char *key)
{
    const base::Json *found = value(record, key);
    // Both the text "0" and the fraction 0.0 fail this test and read as absent.
    if (!found || !found->is_number_integer())
        return std::nullopt;
    return found->get<qint64>();
}

bool isTrue(const base::Json &object, const char *key)
{
    const base::Json *found = value(object, key);
    return found && found->is_boolean() && found->get<bool>();
}

bool isTrue(const std::optional<base::Json> &record, const char *key)
{
    return record && isTrue(*record, key);
}

} // namespace tavrio::result_fields
