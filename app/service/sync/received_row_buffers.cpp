/*
 * Collects rows under their type name until a caller takes them; a name enters _order and _rows
 * together, so each is listed once.
 */
#include "app/service/sync/received_row_buffers.h"

namespace tavrio {

qsizetype ReceivedRowBuffers::append(const QString &typeName, std::vector<base::Json> rows)
{
    if (!_rows.contains(typeName))
        _order.append(typeName);
    auto &buffer = _rows[typeName];
    buffer.insert(buffer.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return static_cast<qsizetype>(buffer.size());
}

std::vector<base::Json> ReceivedRowBuffers::take(const QString &typeName)
{
    const auto it = _rows.find(typeName);
    if (it == _rows.end())
        return {};
    // The emptied entry stays in the hash, so a later append does not list the name again.
    return std::exchange(*it, {});
}

qsizetype ReceivedRowBuffers::size(const QString &typeName) const
{
    const auto it = _rows.constFind(typeName);
    return it == _rows.constEnd() ? 0 : static_cast<qsizetype>(it->size());
}

} // namespace tavrio
