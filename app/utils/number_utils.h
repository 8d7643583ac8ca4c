#pragma once

#include <QVariant>

#include <optional>

namespace tavrio {

class NumberUtils final
{
public:
    // An integer as it is, a text that is an integer parsed; anything else none.
    static std::optional<qint64> readInt(const QVariant &value);
};

} // namespace tavrio
