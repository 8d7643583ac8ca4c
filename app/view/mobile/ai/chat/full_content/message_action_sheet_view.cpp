/*
 * Lays out and paints the message action sheet: a handle, a title and a grid of icon tiles whose
 * clicks come out as actionChosen. No layout is used: placeButtons sets the geometry on each
 * resize. heightForWidth and placeButtons add up the same top, title, gap and cellHeight rows and
 * must be changed together, or the last row would no longer fit the height asked for.
 */
#include "app/view/mobile/ai/chat/full_content/message_action_sheet_view.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrio::mobile {

namespace {

constexpr int kSide = 16;
constexpr int kHandleTop = 12;
constexpr QSize kHandle{36, 4};
// 12 + 4 + 16 = 32. The 4 repeats the height in kHandle, so the two change together.
constexpr int kTitleTop = kHandleTop + 4 + 16;
constexpr int kTitleGap = 12;
constexpr int kBottom = 24;
constexpr int kRadius = 20;
constexpr int kBox = 48;
constexpr int kLabelGap = 8;

QFont titleFont()
{
    return MobileKitStyle::font(16, QFont::DemiBold);
}

QFont labelFont()
{
    return MobileKitStyle::font(12);
}

// The cells keep their aspect unless a large text scale needs more height.
double cellHeight(double cellWidth)
{
    // With a label font 16 px high this is 48 + 8 + 16 + 4 = 76, so a cell whose aspect gives only
    // 70 is raised to 76.
    const int content = kBox + kLabelGap + QFontMetrics(labelFont()).height() + 4;
    return std::max(cellWidth / MessageActionSheetView::kCellAspect, double(content));
}

// One action: a rounded 48 × 48 box with the icon on a tint, the label below.
class ActionTile final : public DesktopPressable
{
public:
    // The base is initialised before the member, so item.label is read before item is moved from.
    // The body has to use _item for the same reason.
    ActionTile(MessageActionSheet::ActionItem item, QWidget *parent)
        : DesktopPressable(item.label, parent), _item(std::move(item))
    {
        setObjectName(QStringLiteral("messageAction_") + _item.label);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        const QColor errorContainer = toQColor(AppTheme::current().scheme.errorContainer);
        const QColor tint = _item.destructive ? MobileKitStyle::withOpacity(errorContainer, 0.5)
                                              : MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.5);
        const QColor icon = _item.destructive ? k.error : k.primary;
        const QColor text = _item.destructive ? k.error : k.onSurface;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ControlState state = controlState();
        if (state.interacting()) {
            QPainterPath cell;
            cell.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
            p.fillPath(cell, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.10 : 0.05));
        }
        // Leaves out the 4 px that cellHeight adds, so a cell at the minimum height keeps 2 px
        // free above and below.
        const int contentHeight = kBox + kLabelGap + QFontMetrics(labelFont()).height();
        // With a label 16 px high the content is 72, so in a tile 90 high the box starts at y = 9.
        // In a tile that is too low, the max keeps the icon whole at the top and lets the label be
        // cut.
        const QRectF box((width() - kBox) / 2.0, std::max(0, (height() - contentHeight) / 2), kBox, kBox);
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        p.fillPath(path, tint);
        if (hasKeyboardFocus()) {
            p.setPen(QPen(k.primary, 2));
            // The ring lies 2 px outside the box, and its radius of 14 is the box's 12 plus those
            // 2, so the corners run parallel.
            p.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 14, 14);
        }
        MobileKitStyle::drawIcon(p, box, _item.icon, 24, icon);
        p.setFont(labelFont());
        p.setPen(text);
        const QFontMetrics metrics(labelFont());
        // QRectF::bottom() is the true lower edge, with no off-by-one as in QRect: a box at y = 9
        // puts the label at 9 + 48 + 8 = 65.
        const QRect label(0, int(box.bottom()) + kLabelGap, width(), metrics.height());
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(_item.label, Qt::ElideRight, width()));
    }

private:
    MessageActionSheet::ActionItem _item;
};

} // namespace

MessageActionSheetView::MessageActionSheetView(QList<MessageActionSheet::ActionItem> items, QWidget *parent)
    : QWidget(parent), _items(std::move(items)),
      _title(new MobileText(MessageActionSheet::kTitle, titleFont(), &MobileKitStyle::onSurface, 1, this))
{
    setObjectName(QStringLiteral("messageActionSheet"));
    setAccessibleName(MessageActionSheet::kTitle);
    for (const MessageActionSheet::ActionItem &item : _items) {
        auto *tile = new ActionTile(item, this);
        const MessageAction action = item.action;
        // The action is captured by value, as item is only a reference inside the loop.
        connect(tile, &QAbstractButton::clicked, this, [this, action] { Q_EMIT actionChosen(action); });
        _buttons << tile;
    }
}

int MessageActionSheetView::heightForWidth(int width) const
{
    const double cell = double(width - 2 * kSide) / kColumns;
    // Rounds up: with c columns, c items give (2c - 1) / c = 1 row and c + 1 items give 2c / c =
    // 2. An empty list gives no rows.
    const int rows = (int(_items.size()) + kColumns - 1) / kColumns;
    // Rows keep their fractions and only the sum is rounded up, so the last row is not cut by lost
    // fractions.
    return kTitleTop + QFontMetrics(titleFont()).height() + kTitleGap + int(std::ceil(rows * cellHeight(cell)))
           + kBottom;
}

QSize MessageActionSheetView::sizeHint() const
{
    // The height is worked out for the same 390 px, so the two agree; any other width needs
    // heightForWidth.
    return {390, heightForWidth(390)};
}

void MessageActionSheetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void MessageActionSheetView::placeButtons()
{
    const int titleHeight = QFontMetrics(titleFont()).height();
    _title->setGeometry(kSide, kTitleTop, width() - 2 * kSide, titleHeight);
    const double cellWidth = double(width() - 2 * kSide) / kColumns;
    const double rowHeight = cellHeight(cellWidth);
    const int top = kTitleTop + titleHeight + kTitleGap;
    for (int i = 0; i < _buttons.size(); ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        // Each cell is computed from its index rather than from its neighbour's rounded edge, so
        // rounding errors do not add up. toAlignedRect then grows it to whole pixels: 16 to 105.5
        // becomes 16 to 106, and neighbours may overlap by a pixel but leave no gap.
        const QRectF cell(kSide + column * cellWidth, top + row * rowHeight, cellWidth, rowHeight);
        _buttons[i]->setGeometry(cell.toAlignedRect());
    }
}

void MessageActionSheetView::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the top corners are rounded: the lower ones lie below the edge.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    p.fillPath(panel, k.surface);
    // In dark themes the surface is close to the page; the kit's sheets draw
    // the same hairline along their top edge.
    p.save();
    // The corner arcs end at y = 20, so this clip keeps the top edge and both arcs and drops the
    // straight sides below.
    p.setClipRect(QRect(0, 0, width(), kRadius + 1));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(panel);
    p.restore();
    QRectF handle(QPointF(0, 0), QSizeF(kHandle));
    // The centre lies at y = 12 + 2 = 14, so the handle spans y 12 to 16; in a sheet 390 wide it
    // runs from x = 177 to 213.
    handle.moveCenter(QPointF(width() / 2.0, kHandleTop + kHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.4));
}

} // namespace tavrio::mobile
