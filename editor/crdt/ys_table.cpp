#include "editor/crdt/ys_table.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "editor/crdt/ys_text.h"

namespace editor {

std::shared_ptr<crdt::YMap> YsTable::createYsTable(qint64 rows, qint64 columns)
{
    crdt::AnyList rowList;
    for (qint64 r = 0; r < rows; ++r) {
        crdt::AnyList cells;
        for (qint64 c = 0; c < columns; ++c)
            cells.push_back(crdt::Any(YsText::createEmptyTextYMap()));
        auto row = std::make_shared<crdt::YArray>();
        row->insert(0, cells);
        rowList.push_back(crdt::Any(row));
    }
    auto rowArray = std::make_shared<crdt::YArray>();
    rowArray->insert(0, rowList);
    auto table = YsText::createYMap();
    table->set(QStringLiteral("type"), QStringLiteral("table"));
    table->set(QStringLiteral("rows"), rowArray);
    return table;
}

} // namespace editor
