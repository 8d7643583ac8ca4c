#pragma once

#include "app/widgets/table/zolt_table_layout.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrio {

class ZoltPageTableController;

// The ready-made content of a built cell: a child view, or else one value of
// the row on one centred line cut with an ellipsis. The table draws the
// cell's grid lines beneath it.
class CellLabelWidget : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString columnKey;
        int rowIndex = 0;
        ZoltPageTableController *controller = nullptr;
        QWidget *child = nullptr;
        std::optional<QString> text;
        CellBorder border;
        std::optional<QColor> textColor;
    };

    CellLabelWidget(Options options, QWidget *parent = nullptr);

    // The column key, a full stop and the row's id (its map's identity without one).
    QString cellKey() const;
    QString labelText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
};

} // namespace tavrio
