#pragma once

#include "crdt/utils/id.h"

#include <QString>

#include <memory>
#include <optional>

namespace crdt {

class AbstractType;
class YDoc;

// A place in a type named by the unit next to it, so it survives edits.
struct RelativePosition
{
    qint64 association = 0;
    OptID itemId;
    OptID typeId;
    std::optional<QString> typeName;

    static RelativePosition fromTypeIndex(AbstractType &type, qint64 index, qint64 association = 0);
    static RelativePosition fromTypeItem(AbstractType &type, OptID itemId, qint64 association);
};

// What a relative position resolves to now: a type and an index in it.
struct AbsolutePosition
{
    std::shared_ptr<AbstractType> type;
    qint64 index = 0;
    qint64 association = 0;

    static std::optional<AbsolutePosition> tryCreateFromRelativePosition(const RelativePosition &rpos, YDoc &doc);
};

} // namespace crdt
