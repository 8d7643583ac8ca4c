/*
 * Builds one spec as a clickable row: status icon, title, optional priority pill, then a badge or
 * a relative time, hover buttons and a chevron. The constructor picks the parts from the spec's
 * status and priority, and they don't change afterwards, so a changed spec needs a new tile.
 * Entering and leaving with the pointer toggles _hovered, which selects the colours in paintEvent,
 * and the visibility of the edit and delete buttons.
 */
#include "app/widgets/ai/work_popups/spec_item_tile.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using namespace work_popups;

SpecItemTile::SpecItemTile(SpecItemData spec, Action onTap, Action onStatusTap, Action onDelete, Action onEdit,
                           QWidget *parent)
    : QAbstractButton(parent), _spec(std::move(spec))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const bool completed = ItemStatusConfig::isCompleted(_spec.status);
    setAccessibleName(_spec.title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);
    // With an action the icon takes its own clicks; with an empty one it lets the mouse through
    // and the click counts as a tap on the tile.
    row->addWidget(new StatusIcon(_spec.status, 18, std::move(onStatusTap), this));
    auto *title = makeLabel(_spec.title, 14, QFont::Normal, completed ? t.mutedColor() : t.textColor(), this);
    title->setObjectName(QStringLiteral("title"));
    // The Ignored policy lets the title become narrower than its text, so a long one can't push
    // the badge and buttons out of the row.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Keeps markup inside a title from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    if (completed) {
        QFont f = title->font();
        f.setStrikeOut(true);
        title->setFont(f);
    }
    row->addWidget(title, 1);
    // A completed spec shows no priority. The pill's background is the error colour at alpha 30 of
    // 255, about 12 percent.
    if (_spec.priority == QLatin1String("high") && !completed) {
        auto *high = makePill(QStringLiteral("高"), 10, t.errorColor(),
                              QColor(t.errorColor().red(), t.errorColor().green(), t.errorColor().blue(), 30), this);
        high->setObjectName(QStringLiteral("highPriority"));
        row->addWidget(high);
    }
    // A completed row tells how long ago it was updated in the place where the others show their
    // status.
    if (completed) {
        auto *time = makeLabel(workRelativeTime(_spec.updateTime), 11, QFont::Normal, t.mutedColor(), this);
        time->setObjectName(QStringLiteral("relativeTime"));
        row->addWidget(time);
    } else {
        row->addWidget(new StatusBadge(_spec.status, this));
    }
    // Each button starts hidden and joins _hoverActions, the list that enterEvent and leaveEvent
    // walk.
    const auto addAction = [&](const char *glyph, const char *name, const QString &tip, Action action) {
        auto *button = new ChromeIconButton(materialGlyph(QString::fromLatin1(glyph)), 14, t.iconButtonStyle(), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setAccessibleLabel(tip);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        button->hide();
        row->addWidget(button);
        _hoverActions << button;
    };
    // An empty action adds no button, and a completed spec gets no delete button even if onDelete
    // is given.
    if (onEdit)
        addAction("edit", "edit", QStringLiteral("编辑"), std::move(onEdit));
    if (onDelete && !completed)
        addAction("close", "delete", QStringLiteral("删除"), std::move(onDelete));
    row->addWidget(makeGlyph(QStringLiteral("chevron_right"), 18, t.faintColor(), this));
    connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

QSize SpecItemTile::sizeHint() const
{
    // The layout leaves out hidden widgets, so the hint is wider while the hover buttons show.
    return layout()->sizeHint();
}

void SpecItemTile::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    for (QWidget *w : _hoverActions)
        w->show();
    update();
    QAbstractButton::enterEvent(event);
}

void SpecItemTile::leaveEvent(QEvent *event)
{
    _hovered = false;
    for (QWidget *w : _hoverActions)
        w->hide();
    update();
    QAbstractButton::leaveEvent(event);
}

void SpecItemTile::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1 px border on whole pixels: a width of 100 is drawn from
    // 0.5 to 99.5, which keeps the line sharp and inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(path, _hovered ? t.surfaceSoftColor() : t.surfaceRaisedColor());
    // Focus decides the border colour before hover does.
    p.setPen(QPen(hasFocus() ? t.primaryColor() : t.line(_hovered ? 0.14 : 0.08), 1));
    p.drawPath(path);
}

} // namespace tavrio
