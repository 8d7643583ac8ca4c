#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"

namespace tavrio {

MobileDimmedSheetHost::MobileDimmedSheetHost(QWidget *context, QWidget *sheet, double heightShare, QColor barrier)
    : BottomSheetHost(context, sheet, heightShare)
{
    setBarrierColor(barrier);
}

} // namespace tavrio
