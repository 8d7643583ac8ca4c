/*
 * Shows one table cell, either by hosting a child widget that fills it or by painting a single
 * line of text. The text is read from the controller's rows on each paint, so a repaint after an
 * edit signal is enough to show a new value.
 */
#include "app/widgets/table/cell_label_widget.h"

#include "app/widgets/table/zolt_page_table_controller.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrio {

namespace {

constexpr int kTextInset = 8;

} // namespace

CellLabelWidget::CellLabelWidget(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    setCursor(Qt::ArrowCursor);
    if (_options.child) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_options.child);
    } else {
        // Only a text cell names itself for assistive tools; a child speaks for itself.
        setAccessibleName(labelText());
    }
    if (_options.controller)
        connect(_options.controller->editController(), &ZoltTableEditController::changed, this,
                qOverload<>(&QWidget::update));
}

QString CellLabelWidget::cellKey() const
{
    QString id;
    if (_options.controller && _options.rowIndex >= 0 && _options.rowIndex < int(_options.controller->rows.size())) {
        const TableRow &row = _options.controller->rows[size_t(_options.rowIndex)];
        // A row with id 42 in column "name" gives "name.42". Without an id the address of the
        // row's map stands in, which holds only while that map lives. An index out of range gives
        // "name.".
        id = row->contains(QStringLiteral("id")) ? row->value(QStringLiteral("id")).toString()
                                                 : QString::number(quintptr(row.get()));
    }
    return _options.columnKey + QLatin1Char('.') + id;
}

QString CellLabelWidget::labelText() const
{
    // A fixed text wins over the row's value, even when it is empty.
    if (_options.text)
        return *_options.text;
    if (!_options.controller || _options.rowIndex < 0 || _options.rowIndex >= int(_options.controller->rows.size()))
        return {};
    return _options.controller->rows[size_t(_options.rowIndex)]->value(_options.columnKey).toString();
}

void CellLabelWidget::paintEvent(QPaintEvent *)
{
    if (_options.child)
        return;
    const QString text = labelText();
    if (text.isEmpty())
        return;
    QPainter p(this);
    p.setPen(_options.textColor.value_or(palette().color(QPalette::Text)));
    // The text is cut to the same inset box it is drawn in: a cell 100 px wide leaves 84 px.
    const QRect box = rect().adjusted(kTextInset, 0, -kTextInset, 0);
    p.drawText(box, Qt::AlignCenter, fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace tavrio
