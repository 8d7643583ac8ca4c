/*
 * Draws a checkable tab whose label may be followed by a small count pill.
 * ToolTrayButton::badgeText() turns the count into text, and an empty text means no pill, alike in
 * the size hint, the painting and the accessible name. The checked state switches the raised
 * background, the label's weight and its colour.
 */
#include "app/widgets/ai/work_popups/count_tab_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont labelFont(const QFont &base, bool selected)
{
    QFont f = base;
    f.setPixelSize(13);
    f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return f;
}
QFont pillFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace

CountTabButton::CountTabButton(QString label, QWidget *parent) : QAbstractButton(parent), _label(std::move(label))
{
    // Not auto-exclusive: Tab passes over the unchecked buttons of such a
    // group, so its sheet checks one tab at a time itself.
    setCheckable(true);
    setAccessibleName(_label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(36);
}

void CountTabButton::setCount(int count)
{
    _count = count;
    const QString text = ToolTrayButton::badgeText(count);
    setAccessibleName(text.isEmpty() ? _label : _label + QLatin1Char(' ') + text);
    // The pill's width depends on the count, so the layout has to ask for sizeHint() again; a
    // repaint alone would keep the old width.
    updateGeometry();
    update();
}

QSize CountTabButton::sizeHint() const
{
    // Measured in the heavier selected font whatever the state, so that checking a tab does not
    // change its width and push its neighbours. The 24 is free room around the content.
    int w = QFontMetrics(labelFont(font(), true)).horizontalAdvance(_label) + 24;
    // The same 4 pixel gap and 10 pixel padding as in paintEvent(); change both together. A count
    // text 12 pixels wide adds 26.
    if (const QString text = ToolTrayButton::badgeText(_count); !text.isEmpty())
        w += 4 + QFontMetrics(pillFont(font())).horizontalAdvance(text) + 10;
    return {w, 36};
}

void CountTabButton::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
        // The shadow is painted first and one pixel lower, so the raised surface covers all of it
        // but the lower edge.
        p.fillPath(pill.translated(0, 1), DesktopLayoutTokens::shadowColor(0.06));
        p.fillPath(pill, t.surfaceRaisedColor());
    }
    const QFont lf = labelFont(font(), isChecked());
    const QString text = ToolTrayButton::badgeText(_count);
    const QFont pf = pillFont(font());
    const int labelW = QFontMetrics(lf).horizontalAdvance(_label);
    const int pillW = text.isEmpty() ? 0 : QFontMetrics(pf).horizontalAdvance(text) + 10;
    // Centres label and pill as one group. In a width of 100, a label of 40 and a pill of 20 start
    // at (100 - 40 - 24) / 2 = 18, and the pill follows at 62.
    int x = (width() - labelW - (pillW ? pillW + 4 : 0)) / 2;
    p.setFont(lf);
    p.setPen(isChecked() ? t.textColor() : t.mutedColor());
    p.drawText(QRect(x, 0, labelW, height()), Qt::AlignCenter, _label);
    if (!pillW)
        return;
    x += labelW + 4;
    const QRectF badge(x, height() / 2.0 - 8, pillW, 16);
    QPainterPath path;
    path.addRoundedRect(badge, 8, 8);
    p.fillPath(path, t.primarySoft(0.15));
    p.setPen(t.primaryColor());
    p.setFont(pf);
    p.drawText(badge, Qt::AlignCenter, text);
}

} // namespace tavrio
