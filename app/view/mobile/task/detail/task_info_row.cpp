/*
 * Paints a rounded box with an icon and lays a label and a right-aligned value over it. The two
 * texts are child widgets given their colours at construction, while the box and icon take theirs
 * from the active palette at each paint.
 */
#include "app/view/mobile/task/detail/task_info_row.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskInfoRow::TaskInfoRow(const QString &glyph, const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), _glyph(glyph)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    setMinimumHeight(52);
    setAccessibleName(label + QStringLiteral(" ") + value);
    auto *row = new QHBoxLayout(this);
    // The icon is painted, not laid out, so the left margin of 44 makes room for it: it spans 12
    // to 34, which leaves a gap of 10.
    row->setContentsMargins(44, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(new MobileText(label, MobileKitStyle::font(12), t.muted, 1), 0, Qt::AlignVCenter);
    _value = new MobileText(value, MobileKitStyle::font(13), t.text, 2);
    _value->setAlignment(Qt::AlignRight);
    row->addWidget(_value, 1, Qt::AlignVCenter);
}

QString TaskInfoRow::value() const
{
    return _value->text();
}

void TaskInfoRow::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(box, t.surfaceSoft);
    MobileKitStyle::drawIcon(p, QRectF(12, 0, 22, height()), _glyph, 20, t.primary);
}

} // namespace tavrio
