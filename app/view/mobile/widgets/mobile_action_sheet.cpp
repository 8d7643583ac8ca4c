/*
 * Lays out, measures and paints the bottom panel with its list of choices, and runs the chosen
 * action. Rows report their index through itemChosen, and showMobileActionSheet turns that index
 * into the item's callback. The measured height repeats the spacings of the constructor's layout,
 * so the two have to change together.
 */
#include "app/view/mobile/widgets/mobile_action_sheet.h"

#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kTop = 8;
constexpr int kBottom = 10;
constexpr int kSide = 10;
constexpr QSize kHandle{36, 4};
constexpr int kRowGap = 6;
QFont titleFont()
{
    return MobileKitStyle::font(14, QFont::DemiBold);
}
} // namespace

MobileActionSheet::MobileActionSheet(const QString &title, const QList<MobileActionSheetItem> &items, QWidget *parent)
    : QWidget(parent), _list(new QScrollArea), _rowsBox(new QWidget)
{
    const MobileKitStyle k = MobileKitStyle::current();
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    // The top margin leaves room for the handle, which is painted and not a widget: 8 + 4 + 14 =
    // 26 pixels.
    column->setContentsMargins(kSide, kTop + kHandle.height() + 14, kSide, kBottom);
    column->setSpacing(0);
    auto *heading = new MobileText(title, titleFont(), k.onSurface, 1);
    auto *headingBox = new QHBoxLayout;
    headingBox->setContentsMargins(2, 0, 2, 0);
    headingBox->addWidget(heading);
    column->addLayout(headingBox);
    column->addSpacing(8);

    auto *rows = new QVBoxLayout(_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowGap);
    for (int i = 0; i < items.size(); ++i) {
        auto *row = new MobileActionSheetRow(items[i]);
        // The index is captured by value and equals the item's position in the list, disabled
        // items included.
        connect(row, &QAbstractButton::clicked, this, [this, i] { Q_EMIT itemChosen(i); });
        rows->addWidget(row);
        _rows << row;
    }
    rows->addStretch(1);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _list->setWidget(_rowsBox);
    _list->viewport()->setAutoFillBackground(false);
    _rowsBox->setAutoFillBackground(false);
    column->addWidget(_list, 1);
}

// Height of all that does not scroll. The literals 14 and 8 mirror the top margin and the spacing
// under the heading in the constructor.
int MobileActionSheet::chromeHeight() const
{
    return kTop + kHandle.height() + 14 + QFontMetrics(titleFont()).height() + 8 + kBottom;
}

// The width is ignored because rows do not wrap. Three rows of 54 give 3 * 54 + 2 * 6 = 174, plus
// chrome and 2 spare pixels; qMax keeps the gap count at zero for an empty list.
int MobileActionSheet::heightForWidth(int) const
{
    int rows = 0;
    for (const MobileActionSheetRow *row : _rows)
        rows += row->sizeHint().height();
    rows += kRowGap * qMax(0, int(_rows.size()) - 1);
    return chromeHeight() + rows + 2;
}

QSize MobileActionSheet::sizeHint() const
{
    return {390, heightForWidth(390)};
}

void MobileActionSheet::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The shape reaches 16 pixels below the widget, so its lower rounded corners are cut off and
    // the panel ends square at the bottom.
    panel.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    p.fillPath(panel, k.surface);
    // The hairline runs along the top edge and its rounded corners only.
    p.save();
    p.setClipRect(QRect(0, 0, width(), 17));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(panel);
    p.restore();
    QRectF handle(QPointF(0, 0), QSizeF(kHandle));
    handle.moveCenter(QPointF(width() / 2.0, kTop + kHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.30));
}

BottomSheetHost *MobileActionSheet::createHost(QWidget *context, MobileActionSheet *sheet)
{
    return BottomSheetHost::fitting(context, sheet, kMaxShare);
}

QCoro::Task<void> showMobileActionSheet(QWidget *context, QList<MobileActionSheetItem> items, QString title)
{
    auto *sheet = new MobileActionSheet(title, items);
    QPointer<DesktopDialogHost> host = MobileActionSheet::createHost(context, sheet);
    std::function<void()> chosen;
    // The lambda refers to locals and by-value parameters of the coroutine, which stay alive in
    // its frame while it is suspended.
    QObject::connect(sheet, &MobileActionSheet::itemChosen, host.data(), [&chosen, &items, host](int index) {
        chosen = items[index].onTap;
        if (host)
            host->dismiss();
    });
    co_await showDesktopDialog(host);
    // Empty when the sheet was dismissed without a choice, or when the chosen item has no
    // callback.
    if (chosen)
        chosen();
}

} // namespace tavrio
