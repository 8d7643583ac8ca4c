#pragma once

#include <QString>

#include <optional>

namespace agent {

// The line span of a type declaration; indices are 0-based.
struct TypeRange
{
    int start = 0;
    std::optional<int> end; // last line of the block; none when it never closes
    QString name;
    QString type; // only the parsers that need the enclosing kind fill it
};

} // namespace agent
