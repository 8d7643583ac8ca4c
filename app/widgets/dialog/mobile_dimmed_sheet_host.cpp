#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"

#include <QPainter>

namespace tavrio {

MobileDimmedSheetHost::MobileDimmedSheetHost(QWidget *context, QWidget *sheet, double heightShare, QColor barrier)
    : BottomSheetHost(context, sheet, heightShare), _barrier(barrier)
{
}

void MobileDimmedSheetHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Where nothing composes windows the barrier alone reads black: the page
    // goes under it.
    paintWindowBehind(p);
    p.fillRect(rect(), _barrier);
}

} // namespace tavrio
