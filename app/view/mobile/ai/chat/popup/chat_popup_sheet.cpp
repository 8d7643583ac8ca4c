/*
 * Lays a sheet out as one column and works out how tall it should be. The entries sit in a scroll
 * area that takes the stretch. heightForWidth adds up the column with the entries at their full or
 * capped height, and refit puts that result, limited by the sheet's share, on the host's dialog.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_divider.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kSide = 16;
constexpr int kHandleTop = 10;
constexpr int kTop = 26;
// The screen's bottom inset (none on these windows) plus 10.
constexpr int kBottom = 10;
} // namespace

// _bodyBox must stay declared before _body, which is built on it, since members are initialised in
// declaration order.
ChatPopupSheet::ChatPopupSheet(const QString &icon, const QString &title, double maxShare, QWidget *parent)
    : QWidget(parent), _maxShare(maxShare), _column(new QVBoxLayout(this)), _titleRow(new QHBoxLayout),
      _title(new MobileText(title, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface, 1)),
      _scroll(new QScrollArea), _bodyBox(new QWidget), _body(new QVBoxLayout(_bodyBox))
{
    setAccessibleName(title);
    // The top margin of 26 leaves room for the drag handle, which is painted from 10 to 14 and is
    // not part of the layout.
    _column->setContentsMargins(kSide, kTop, kSide, kBottom);
    _column->setSpacing(0);

    MobileIconBox::Options box;
    box.icon = icon;
    box.size = 32;
    box.iconSize = 18;
    _titleRow->setSpacing(10);
    _titleRow->addWidget(new MobileIconBox(box));
    _titleRow->addWidget(_title, 1);
    _column->addLayout(_titleRow);
    _column->addSpacing(12);
    _column->addWidget(new ChatPopupDivider);
    _column->addSpacing(10);

    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(kRowGap);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(_bodyBox);
    // setWidget turns the fill on; the sheet's surface shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    _bodyBox->setAutoFillBackground(false);
    _column->addWidget(_scroll, 1);
}

void ChatPopupSheet::setTitle(const QString &title)
{
    _title->setText(title);
    setAccessibleName(title);
}

QString ChatPopupSheet::title() const
{
    return _title->text();
}

// The footer goes after the scroll area in the column, so it stays put while the entries scroll,
// and heightForWidth counts it. Each call adds another divider.
void ChatPopupSheet::addFooter(QWidget *footer)
{
    _column->addSpacing(10);
    _column->addWidget(new ChatPopupDivider);
    _column->addSpacing(10);
    _column->addWidget(footer);
}

int ChatPopupSheet::windowHeight() const
{
    // The page's window behind the sheet's route: the one the host is laid
    // over, or the one it stands above as a window of its own.
    const QWidget *host = chat_popup_route::hostOf(this);
    const QWidget *page = host ? (host->isWindow() ? host->parentWidget() : host->window()) : nullptr;
    // With no page to measure, 844 is used as the height.
    return page ? page->height() : 844;
}

// The scroll area is measured by its entries, since its own size hint is bounded and would
// understate a long list.
int ChatPopupSheet::heightForWidth(int width) const
{
    const QMargins m = _column->contentsMargins();
    const int inner = width - m.left() - m.right();
    int total = m.top() + m.bottom();
    for (int i = 0; i < _column->count(); ++i) {
        QLayoutItem *item = _column->itemAt(i);
        if (item->widget() == _scroll) {
            // Applies pending layout changes to the entries before they are measured.
            _body->activate();
            int content = _body->hasHeightForWidth() ? _body->totalHeightForWidth(inner) : _body->sizeHint().height();
            // A cap of 0 means none. With a window 800 high and a cap of 0.5, entries of 600 count
            // as 400, and as 402 with the 2 added below.
            if (_bodyCap > 0)
                content = qMin(content, int(windowHeight() * _bodyCap));
            total += content + 2;
        } else {
            total += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
        }
    }
    return total;
}

QSize ChatPopupSheet::sizeHint() const
{
    return {390, heightForWidth(390)};
}

void ChatPopupSheet::refit()
{
    DesktopDialogHost *host = chat_popup_route::hostOf(this);
    if (!host || !host->parentWidget())
        return;
    // With a parent 800 high and a share of 0.5, a sheet needing 300 gets 300, and one needing 700
    // gets 400 and scrolls its entries.
    const int limit = int(host->parentWidget()->height() * _maxShare);
    host->dialog()->setFixedHeight(qMin(heightForWidth(host->dialog()->width()), limit));
}

BottomSheetHost *ChatPopupSheet::openOver(QWidget *context, QWidget *view, double maxShare)
{
    return BottomSheetHost::fitting(context, view, maxShare);
}

void ChatPopupSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ChatPopupStyle::paintSheetDecoration(p, QRectF(rect()));
    ChatPopupStyle::paintDragHandle(p, width() / 2.0, kHandleTop);
}

} // namespace tavrio
