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
};

// The key of the selection column; its cells are tick boxes.
inline const QString kCheckColumnKey = QStringLiteral("checked");

} // namespace tavrio
