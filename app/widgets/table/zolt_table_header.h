#pragma once

#include "app/widgets/table/zolt_table_layout.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

struct ZoltTableHeader;

// Builds a custom header cell for the column at `column`, given its grid lines.
using ZoltHeaderBuilder = std::function<QWidget *(const CellBorder &border, int column, const ZoltTableHeader &header,
                                                  QWidget *parent)>;
// Builds the body cell of `row` for the column at `column`. The table draws the
// grid lines, the row's shading and highlight beneath it; the border says where
// the lines run. Called again whenever the row's hover changes or the table
// rebuilds, so a cell may read the edit controller's hovered row.
using ZoltCellBuilder = std::function<QWidget *(const CellBorder &border, int row, int column, QWidget *parent)>;

// One column of the table: the row map's value under `key` is shown.
struct ZoltTableHeader
{
    QString key;
    QString title;
    double width = 100;
    std::optional<double> flex;
    std::optional<double> computedWidth;
    // When absent, a paged table asks its controller for a sortable, filterable header.
    ZoltHeaderBuilder headerBuilder;
    // When absent, the row map's value under `key` is drawn as centred text.
    ZoltCellBuilder cellBuilder;
};

// The key of the selection column; its cells are tick boxes.
inline const QString kCheckColumnKey = QStringLiteral("checked");

} // namespace tavrio
