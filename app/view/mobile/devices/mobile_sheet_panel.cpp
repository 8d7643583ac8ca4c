#include "app/view/mobile/devices/mobile_sheet_panel.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr QSize kHandle{36, 4};
constexpr int kHandleTop = 10;
} // namespace

MobileSheetPanel::MobileSheetPanel(const QString &accessibleName, QWidget *parent)
    : QWidget(parent), _content(new QVBoxLayout(this))
{
    setAccessibleName(accessibleName);
    _content->setContentsMargins(16, kHandleSpace, 16, 16);
    _content->setSpacing(10);
}

BottomSheetHost *MobileSheetPanel::fittingHost(QWidget *context, MobileSheetPanel *panel, double maxShare)
{
    return BottomSheetHost::fitting(context, panel, maxShare);
}

void MobileSheetPanel::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    p.fillPath(panel, k.surface);
    p.save();
    p.setClipRect(QRect(0, 0, width(), 21));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(panel);
    p.restore();
    QRectF handle(QPointF(0, 0), QSizeF(kHandle));
    handle.moveCenter(QPointF(width() / 2.0, kHandleTop + kHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.30));
}

} // namespace tavrio
