#pragma once

#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QColor>
#include <QMargins>

namespace tavrio {

// The modal host of the search dialogs: a tinted barrier, the box centred at
// least 680 and at most 960 wide and at most 760 high inside the window's
// margins, with a soft shadow painted under it.
class SearchDialogHost final : public DesktopDialogHost
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 680;
    static constexpr int kMaxWidth = 960;
    static constexpr int kMaxHeight = 760;

    SearchDialogHost(QWidget *context, QWidget *dialog, QColor barrier, QMargins margins);

    const QColor &barrierColor() const { return _barrier; }
    // The box for a window of this size.
    static QSize boxSize(const QSize &window, const QMargins &margins);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor _barrier;
    QMargins _margins;
};

} // namespace tavrio
