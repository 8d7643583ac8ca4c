/*
 * Builds the confirmation dialog for clearing a session: a message in an error-tinted box with a
 * cancel and a confirm button beneath. Cancelling closes the dialog from here, while confirming
 * hands over to the controller, which closes it later.
 */
#include "app/view/mobile/ai/chat/popup/clear_session_dialog_view.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_dialog.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_tinted_box.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio::mobile {

ClearSessionDialogView::ClearSessionDialogView(ClearSessionDialogController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setAccessibleName(kTitle);
    initialize();
}

void ClearSessionDialogView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new ChatPopupDialog(QStringLiteral("delete_outline"), &MobileKitStyle::error, kTitle);
    layout->addWidget(frame);

    auto *box = new ChatPopupTintedBox(&MobileKitStyle::error);
    auto *message = new MobileText(kMessage, MobileKitStyle::font(14), &MobileKitStyle::onSurface, 0);
    message->setLineHeight(1.4);
    box->content()->addWidget(message);
    frame->content()->addWidget(box);

    auto *cancel = new MobileFilledButton(kCancel, MobileRole(Qt::transparent), &MobileKitStyle::onSurfaceVariant);
    cancel->setAccessibleName(kCancel);
    // The false becomes the dialog's result, which showClearSessionDialog passes on to its caller.
    connect(cancel, &QAbstractButton::clicked, this, [this] { chat_popup_route::closeWith(this, false); });
    auto *confirm = new MobileFilledButton(kConfirm, &MobileKitStyle::error, &MobileKitStyle::onError);
    confirm->setAccessibleName(kConfirm);
    // The click only starts the coroutine and does not close anything. The dialog stays up while
    // the clearing runs and after a failure, so the user can press the button again or cancel.
    connect(confirm, &QAbstractButton::clicked, this, [this] { controller()->clearSession(this); });
    frame->actions()->addWidget(cancel);
    frame->actions()->addWidget(confirm);
    // Kept for the accessors only; the frame's layout holds the buttons.
    _cancel = cancel;
    _confirm = confirm;
}

} // namespace tavrio::mobile
