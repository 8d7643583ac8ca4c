/*
 * Shows the devices an employee can run on, with this device first and the other online ones
 * below. build sets up the frame and the cancel button once and keeps a separate body layout;
 * rebuild empties that body and fills it again from the controller, either with a spinner or with
 * the options. A click on an option starts the controller's switch, which closes the dialog when
 * it succeeds.
 */
#include "app/view/mobile/ai/chat/popup/device_switch_dialog_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"

#include "app/view/desktop/ai/employee/chat_tools/device_switch_dialog.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_dialog.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_row.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_tinted_box.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio::mobile {

DeviceSwitchDialogView::DeviceSwitchDialogView(DeviceSwitchDialogController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setAccessibleName(kTitle);
    initialize();
}

QString DeviceSwitchDialogView::hint(const QString &employeeName)
{
    // The name is set in quotes: for "Ann" the text is 选择员工 "Ann" 的运行设备.
    return QStringLiteral("选择员工 \"") + employeeName + QStringLiteral("\" 的运行设备");
}

void DeviceSwitchDialogView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new ChatPopupDialog(QStringLiteral("devices"), &MobileKitStyle::primary, kTitle);
    layout->addWidget(frame);
    // A body widget of its own lets rebuild clear the options without touching the frame's title
    // or buttons.
    auto *body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(8);
    frame->content()->addWidget(body);

    auto *cancel = new MobileFilledButton(kCancel, MobileRole(Qt::transparent), &MobileKitStyle::primary);
    cancel->setAccessibleName(kCancel);
    // Closes the dialog without passing a result; no switch is started.
    connect(cancel, &QAbstractButton::clicked, this, [this] { chat_popup_route::pop(this); });
    frame->actions()->addWidget(cancel);
    _cancel = cancel;
    // Fills the body for the first time, usually with the spinner, as the controller starts out
    // loading.
    rebuild();
}

ChatPopupRow *DeviceSwitchDialogView::option(const QString &id, const QString &label)
{
    // The employee's current device is shown as selected, with a check mark, and made inert; it
    // also gets no click handler below, so it can't be switched to again.
    const bool current = controller()->isCurrentDevice(id);
    ChatPopupRow::Look look;
    look.icon = id == controller()->localDeviceId() ? QStringLiteral("smartphone") : QStringLiteral("devices");
    look.title = label;
    look.flags.selected = current;
    look.boldTitle = current;
    look.trailing = current ? ChatPopupRow::Trailing::check : ChatPopupRow::Trailing::chevron;
    look.inert = current;
    auto *row = new ChatPopupRow(look);
    // Gives each row a name that can be looked up, such as "device:a" for id "a".
    row->setObjectName(QStringLiteral("device:") + id);
    // The id is captured by value because the reference ends with this call, long before a click.
    if (!current)
        connect(row, &QAbstractButton::clicked, this, [this, id] { controller()->switchDevice(this, id); });
    _body->addWidget(row);
    _options << row;
    return row;
}

void DeviceSwitchDialogView::rebuild()
{
    // Before build has made the body there is nothing to fill.
    if (!_body)
        return;
    detail_view::clearLayout(_body);
    // These point to widgets of the previous pass, which have just been cleared from the layout,
    // so they must be reset before anything reads them.
    _options.clear();
    _none = nullptr;
    _spinner = nullptr;
    DeviceSwitchDialogController *c = controller();
    if (c->isLoading()) {
        _spinner = new MobileSpinner(24);
        _spinner->setAccessibleName(QStringLiteral("加载中"));
        _body->addSpacing(20);
        _body->addWidget(_spinner, 0, Qt::AlignHCenter);
        _body->addSpacing(20);
    } else {
        _body->addWidget(
            new MobileText(hint(c->employee().name), MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 0));
        _body->addSpacing(2);
        // Added whatever the query returned, so the dialog has at least this option when the load
        // failed or found nothing.
        option(c->localDeviceId(), kThisDevice);
        const QList<agent::LanDeviceInfo> others = c->otherDevices();
        // An empty list gets a plain box saying so in place of the heading and rows.
        if (others.isEmpty()) {
            auto *none = new ChatPopupTintedBox;
            none->setObjectName(QStringLiteral("deviceSwitchNone"));
            none->setAccessibleName(kNone);
            auto *text = new MobileText(kNone, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 1);
            text->setAlignment(Qt::AlignHCenter);
            none->content()->addWidget(text);
            _body->addSpacing(4);
            _body->addWidget(none);
            _none = none;
        } else {
            _body->addSpacing(6);
            _body->addWidget(new MobileText(kOnline, MobileKitStyle::font(12, QFont::DemiBold),
                                            &MobileKitStyle::onSurfaceVariant, 1));
            // Follows the controller's order, so _options matches the rows from top to bottom.
            for (const agent::LanDeviceInfo &device : others)
                option(device.id, DeviceSwitchDialog::deviceLabel(device));
        }
    }
    // Swapping the spinner for rows changes the height. Activating the host's layout applies that
    // at once instead of at the next event loop pass, and adjustSize then fits this view to its
    // new content.
    if (QWidget *host = chat_popup_route::hostOf(this))
        host->layout()->activate();
    adjustSize();
}

} // namespace tavrio::mobile
