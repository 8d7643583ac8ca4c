#pragma once

#include "app/widgets/dialog/desktop_dialog_host.h"

namespace tavrio {

// The mobile layout's modal bottom sheet: the sheet spans the window's width
// at the bottom edge, a share of the window's height high; a tap above it,
// Escape or back dismisses it. A draggable sheet keeps its height between two shares.
class BottomSheetHost : public DesktopDialogHost
{
    Q_OBJECT

public:
    BottomSheetHost(QWidget *context, QWidget *sheet, double heightShare, double minShare = 0, double maxShare = 0);

    // A sheet only as tall as its content, at most `maxShare` of the window's height.
    static BottomSheetHost *fitting(QWidget *context, QWidget *sheet, double maxShare);

    double heightShare() const { return _share; }
    bool fitsContent() const { return _fit; }
    // Moves the top edge by dy pixels (up is negative), kept between the shares.
    void dragBy(int dy);

protected:
    // The sheet keeps the window's width and its share of its height.
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyHeight();

    double _share;
    double _minShare;
    double _maxShare;
    bool _fit = false;
};

} // namespace tavrio
