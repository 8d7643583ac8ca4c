/*
 * Puts UserInfoContent and its controller into a dialog frame and starts the first read when the
 * dialog is shown. Both objects are made before the base frame, which needs the content, and
 * travel through Parts to the private constructor.
 */
#include "app/view/desktop/user/user_info_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/user_info_content.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/view/desktop/user/user_info_texts.h"

namespace tavrio {

struct UserInfoDialog::Parts
{
    UserInfoController *controller;
    UserInfoContent *content;
};

namespace {

DesktopDialogFrameOptions dialogOptions()
{
    const auto &tokens = DesktopLayoutTokens::current();
    DesktopDialogFrameOptions options;
    options.title = user_info_texts::kDialogTitle;
    options.icon = QStringLiteral("account_circle");
    // Below UserInfoContent::kWideAbove, so at this width the content uses its single-column
    // layout.
    options.width = 700;
    options.height = 600;
    // No padding from the frame; the content sets its own margins of 20 inside the scroll area.
    options.contentPadding = QMargins();
    options.backgroundColor = tokens.neutralBackgroundColor();
    options.dividerColor = tokens.neutralLineColor(0.12);
    return options;
}

} // namespace

UserInfoDialog::UserInfoDialog(QWidget *parent) : UserInfoDialog([] {
    Parts parts;
    // The controller comes first because the content reads it while being constructed. It has no
    // view or parent yet: attachView() supplies the one, the private constructor the other.
    parts.controller = new UserInfoController;
    parts.content = new UserInfoContent(parts.controller);
    // Visibility is judged by the content, so closing the dialog also stops late navigation.
    parts.controller->attachView(parts.content);
    return parts;
}(), parent)
{
}

UserInfoDialog::UserInfoDialog(Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.content, dialogOptions(), parent), _controller(parts.controller), _content(parts.content)
{
    setObjectName(QStringLiteral("UserInfoDialog"));
    // The controller lives as long as the dialog.
    _controller->setParent(this);
}

void UserInfoDialog::showEvent(QShowEvent *event)
{
    DesktopDialogFrame::showEvent(event);
    // Showing the dialog again does not read again; later reads come from the content after an
    // edit.
    if (!_fetched) {
        _fetched = true;
        _controller->fetchInfo();
    }
}

QCoro::Task<void> UserInfoDialog::open(QWidget *context)
{
    co_await runAccountDialog(context, new UserInfoDialog);
}

} // namespace tavrio
