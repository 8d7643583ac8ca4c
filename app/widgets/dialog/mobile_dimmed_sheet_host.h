#pragma once

#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QColor>

namespace tavrio {

// A bottom sheet whose barrier dims the page behind it.
class MobileDimmedSheetHost final : public BottomSheetHost
{
    Q_OBJECT

public:
    MobileDimmedSheetHost(QWidget *context, QWidget *sheet, double heightShare, QColor barrier);

    const QColor &barrierColor() const { return _barrier; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _barrier;
};

} // namespace tavrio
