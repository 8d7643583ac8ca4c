#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/type_range.h"

#include <QList>

#include <optional>
#include <vector>

namespace agent {

// The enclosing-type lookup answered for every line at once: the first range,
// in list order, whose body holds the line. Painting each line once keeps
// files with thousands of small types linear.
class EnclosingTypes final
{
public:
    EnclosingTypes(const QList<TypeRange> &ranges, int lineCount);

    const TypeRange *at(int index) const;
    std::optional<QString> nameAt(int index) const;

private:
    QList<TypeRange> _ranges;
    std::vector<int> _owner; // index into _ranges per line, -1 for none
};

} // namespace agent
