#pragma once

#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QColor>

namespace tavrio {

// A bottom sheet whose barrier dims the page behind it in a colour of its own.
class MobileDimmedSheetHost final : public BottomSheetHost
{
    Q_OBJECT

public:
    MobileDimmedSheetHost(QWidget *context, QWidget *sheet, double heightShare, QColor barrier);
};

} // namespace tavrio
