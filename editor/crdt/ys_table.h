#pragma once

#include <QtGlobal>

#include <memory>

namespace crdt {
class YMap;
}

namespace editor {

struct YsTable
{
    // rows × columns empty text cells and no "alignments" yet.
    static std::shared_ptr<crdt::YMap> createYsTable(qint64 rows, qint64 columns);
};

} // namespace editor
