/*
 * Reads booleans and integers from JSON values of several kinds by trying each kind in turn, and
 * returns an empty optional when none fits.
 */
#include "local_store/src/utils/json_utils.h"

#include <cmath>

namespace local_store {

std::optional<bool> JsonUtils::readBool(const base::Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_integer())
        return value.get<qint64>() != 0;
    if (value.is_number_float())
        return value.get<double>() != 0.0; // NaN compares unequal, so it reads true
    // Any other text, such as "TRUE" or "1", reads as false and not as unreadable.
    if (value.is_string())
        return value.get<std::string>() == "true";
    return std::nullopt;
}

std::optional<qint64> JsonUtils::readInt(const base::Json &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bound lies just under the qint64 limit of about 9.22e18, because casting a double
        // beyond that limit is undefined.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(std::trunc(d));
    }
    if (value.is_string()) {
        bool ok = false;
        // The whole text must be an integer: "12" gives 12, while "12.5" gives nothing.
        const qint64 n = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace local_store
