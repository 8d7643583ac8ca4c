/*
 * Puts a crop view and two buttons into a dialog frame and turns the user's choice into an
 * optional image. crop() opens the dialog and suspends until it ends. Confirming closes the host
 * with the cropped image as its result, cancelling dismisses it, and crop() answers nullopt for a
 * result that holds no image.
 */
#include "app/view/desktop/user/avatar_crop_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/avatar_crop_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QPointer>
#include <QPushButton>

namespace tavrio {

// The base class takes the view and the buttons in its constructor, so they must exist before it;
// this struct carries them from the public constructor to the private one.
struct AvatarCropDialog::Parts
{
    AvatarCropView *view;
    QPushButton *cancel;
    QPushButton *confirm;
};

namespace {

DesktopDialogFrameOptions cropOptions(std::vector<QWidget *> actions)
{
    DesktopDialogFrameOptions o;
    o.title = QStringLiteral("裁剪头像");
    o.icon = QStringLiteral("crop");
    o.width = 460;
    o.actions = std::move(actions);
    return o;
}

} // namespace

AvatarCropDialog::AvatarCropDialog(QImage image, QWidget *parent) : AvatarCropDialog([&image] {
    const auto &tokens = DesktopLayoutTokens::current();
    Parts p;
    // `image` is captured by reference, but the lambda runs at once, while the parameter is still
    // alive, so it can be moved from.
    p.view = new AvatarCropView(std::move(image));
    p.view->setMinimumSize(400, 320);
    p.cancel = accountSecondaryButton(QStringLiteral("取消"));
    p.confirm = new StyledPushButton(QStringLiteral("确定"), tokens.primaryButtonStyle());
    p.confirm->setAccessibleName(QStringLiteral("确定"));
    return p;
}(), parent)
{
}

AvatarCropDialog::AvatarCropDialog(Parts p, QWidget *parent)
    : DesktopDialogFrame(p.view, cropOptions({p.cancel, p.confirm}), parent), _view(p.view), _confirm(p.confirm),
      _cancel(p.cancel)
{
    setObjectName(QStringLiteral("AvatarCropDialog"));
    connect(_cancel, &QPushButton::clicked, this, [this] {
        // Looked up on the click, as the dialog is constructed before runAccountDialog() receives
        // it.
        if (auto *host = accountDialogHost(this))
            host->dismiss();
    });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (auto *host = accountDialogHost(this))
            host->closeWith(QVariant::fromValue(_view->cropped()));
    });
}

QCoro::Task<std::optional<QImage>> AvatarCropDialog::crop(QWidget *context, QImage image)
{
    const auto result = co_await runAccountDialog(context, new AvatarCropDialog(std::move(image)), false);
    if (!result || !result->canConvert<QImage>())
        co_return std::nullopt;
    co_return result->value<QImage>();
}

} // namespace tavrio
