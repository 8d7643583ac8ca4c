#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QGridLayout>

#include <algorithm>

namespace tavrio {

BottomSheetHost::BottomSheetHost(QWidget *context, QWidget *sheet, double heightShare, double minShare, double maxShare)
    : DesktopDialogHost(context, sheet), _share(heightShare), _minShare(minShare > 0 ? minShare : heightShare),
      _maxShare(maxShare > 0 ? maxShare : heightShare)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(sheet, Qt::AlignBottom | Qt::AlignHCenter);
    applyHeight();
}

BottomSheetHost *BottomSheetHost::fitting(QWidget *context, QWidget *sheet, double maxShare)
{
    auto *host = new BottomSheetHost(context, sheet, maxShare);
    host->_fit = true;
    host->applyHeight();
    return host;
}

void BottomSheetHost::dragBy(int dy)
{
    if (height() <= 0)
        return;
    _share = std::clamp(_share - double(dy) / height(), _minShare, _maxShare);
    applyHeight();
}

void BottomSheetHost::resizeEvent(QResizeEvent *event)
{
    DesktopDialogHost::resizeEvent(event);
    if (isVisible())
        applyHeight();
}

void BottomSheetHost::applyHeight()
{
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    const int limit = int(area.height() * _share);
    if (!_fit) {
        dialog()->setFixedSize(area.width(), limit);
        return;
    }
    QWidget *sheet = dialog();
    const int wanted = sheet->hasHeightForWidth() ? sheet->heightForWidth(area.width()) : sheet->sizeHint().height();
    sheet->setFixedSize(area.width(), std::min(wanted, limit));
}

} // namespace tavrio
