/*
 * Lays out one activity record as two texts beside a painted badge. Glyph and texts are worked out
 * once from the record in the constructor, so a changed record needs a new row. The badge reads
 * the palette at each paint, while the text colours are handed over only at construction.
 */
#include "app/view/mobile/task/detail/task_activity_row.h"

#include "app/view/mobile/task/detail/task_detail_labels.h"
#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

TaskActivityRow::TaskActivityRow(const cloud_client::ZoltTaskNodeRecord &record, QWidget *parent)
    : QWidget(parent), _glyph(task_detail_labels::activityGlyph(record))
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    auto *row = new QHBoxLayout(this);
    // The left margin keeps the texts off the badge, which covers 31 pixels with its border and so
    // leaves a gap of 9.
    row->setContentsMargins(40, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    _title = new MobileText(task_detail_labels::activityTitle(record), MobileKitStyle::font(13), t.text, 2);
    _description = new MobileText(task_detail_labels::activityDescription(record), MobileKitStyle::font(11), t.muted,
                                  2);
    column->addWidget(_title);
    column->addWidget(_description);
    row->addLayout(column, 1);
    // Keeps the 31-pixel badge whole when the texts are shorter.
    setMinimumHeight(34);
    setAccessibleName(_title->text());
}

QString TaskActivityRow::title() const
{
    return _title->text();
}

QString TaskActivityRow::description() const
{
    return _description->text();
}

void TaskActivityRow::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-pixel outline on whole pixels.
    const QRectF badge(0.5, 0.5, 30, 30);
    p.setPen(QPen(t.line, 1));
    p.setBrush(t.surfaceSoft);
    p.drawEllipse(badge);
    MobileKitStyle::drawIcon(p, badge, _glyph, 16, t.primary);
}

} // namespace tavrio
