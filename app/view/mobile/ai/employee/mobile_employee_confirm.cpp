/*
 * Lays out a title, a text and a cancel and confirm button, as a 320-pixel dialog or as a sheet
 * whose width is left to its host. `Options::sheet` makes that choice and is consulted three
 * times: for the layout, for the kind of host and for the painted background, so the three have to
 * agree. The constructor leaves both buttons unconnected; createHost is what ties them to a host
 * and turns a click into a result.
 */
#include "app/view/mobile/ai/employee/mobile_employee_confirm.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileEmployeeConfirm::MobileEmployeeConfirm(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    setAccessibleName(_options.title);
    if (!_options.sheet)
        setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    // The sheet's larger top margin leaves room for the handle that paintEvent draws between y =
    // 10 and y = 14.
    column->setContentsMargins(24, _options.sheet ? 28 : 24, 24, 20);
    column->setSpacing(12);
    if (_options.sheet) {
        column->addWidget(new MobileIconBox({QStringLiteral("warning_amber"), MobileRole(&MobileKitStyle::error),
                                             MobileRole(&MobileKitStyle::error, 0.12), 48, 26}),
                          0, Qt::AlignHCenter);
    }
    auto *title = new MobileText(_options.title, MobileKitStyle::font(18, QFont::DemiBold), &MobileKitStyle::onSurface);
    auto *text = new MobileText(_options.text, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.75),
                                0);
    if (_options.sheet) {
        title->setAlignment(Qt::AlignHCenter);
        text->setAlignment(Qt::AlignHCenter);
    }
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(8);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    if (_options.sheet) {
        auto *cancel = new MobileFilledButton(mobile_employee_texts::cancel, &MobileKitStyle::surfaceContainerHighest,
                                              &MobileKitStyle::onSurface);
        auto *confirm = new MobileFilledButton(_options.confirm, &MobileKitStyle::error, &MobileKitStyle::onError);
        _cancel = cancel;
        _confirm = confirm;
        actions->addWidget(cancel, 1);
        actions->addWidget(confirm, 1);
    } else {
        actions->addStretch(1);
        _cancel = new StyledPushButton(mobile_employee_texts::cancel,
                                       DialogStyles::secondaryButtonStyle(DesktopLayoutTokens::current()));
        auto *confirm = new MobileFilledButton(_options.confirm, &MobileKitStyle::error, &MobileKitStyle::onError);
        confirm->setMinimumWidth(88);
        _confirm = confirm;
        actions->addWidget(_cancel);
        actions->addWidget(_confirm);
    }
    _cancel->setAccessibleName(mobile_employee_texts::cancel);
    _confirm->setAccessibleName(_options.confirm);
    column->addLayout(actions);
}

// The panel gets no parent here and is handed to the host. Both connections use the host as their
// context object, so they end with it.
DesktopDialogHost *MobileEmployeeConfirm::createHost(QWidget *context, Options options)
{
    // Copied out first, so that the choice of host does not read `options` after it has been moved
    // from.
    const bool sheet = options.sheet;
    auto *panel = new MobileEmployeeConfirm(std::move(options));
    DesktopDialogHost *host = sheet ? BottomSheetHost::fitting(context, panel, 0.6)
                                    : new DesktopDialogHost(context, panel, true);
    connect(panel->_cancel, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(panel->_confirm, &QAbstractButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

void MobileEmployeeConfirm::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    if (_options.sheet) {
        // The box runs 16 pixels past the bottom edge, the same as its corner radius. The lower
        // rounded corners fall outside the widget and are clipped, so the sheet meets the screen's
        // edge squarely.
        box.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
        p.fillPath(box, k.surface);
        QRectF handle(0, 0, 36, 4);
        handle.moveCenter(QPointF(width() / 2.0, 12));
        QPainterPath bar;
        bar.addRoundedRect(handle, 2, 2);
        p.fillPath(bar, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.30));
    } else {
        // A 1-pixel pen is centred on its path. With the half-pixel inset a 320-pixel panel has
        // its path from 0.5 to 319.5 and the stroke covers 0 to 320; without it half of the border
        // would be clipped.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(box, k.surface);
        p.setPen(QPen(k.outlineVariant, 1));
        p.drawPath(box);
    }
}

} // namespace tavrio
