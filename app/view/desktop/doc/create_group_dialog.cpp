/*
 * Builds the folder-creation dialog and runs it as an awaitable yes/no question. The static show()
 * has createHost() make the controller, dialog and host, then waits for the host's result. Inside,
 * the create button and Enter both start submit(), which checks the name, hands it to the
 * controller and emits saved() on success. That signal closes the host with true, while the cancel
 * button dismisses it.
 */
#include "app/view/desktop/doc/create_group_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/create_group_controller.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace tavrio {

namespace {

// An alert's title: small, bold, in the neutral text colour.
DesktopDialogStyle alertStyle(const DesktopLayoutTokens &tokens)
{
    DesktopDialogStyle style = DesktopDialogStyle::fromTokens(tokens);
    style.title = TextStyle{tokens.font(14, QFont::Bold), tokens.neutralTextColor()};
    style.rederive = tokens.rederive<DesktopDialogStyle>(&alertStyle);
    return style;
}

} // namespace

// The widgets are made ahead of the delegated constructor because the frame base takes the field
// and buttons as arguments, before this class's own members exist.
CreateGroupDialog::Parts CreateGroupDialog::makeParts()
{
    auto *name = new DocFormField(kNameLabel, kNameHint);
    name->setFixedWidth(kContentWidth);
    return {name, docDialogButton(kCancel, false), docDialogButton(kCreate, true)};
}

CreateGroupDialog::CreateGroupDialog(CreateGroupController *controller, QWidget *parent)
    : CreateGroupDialog(controller, makeParts(), parent)
{
}

CreateGroupDialog::CreateGroupDialog(CreateGroupController *controller, Parts parts, QWidget *parent)
    : DesktopDialogFrame(
        parts.name,
        [&parts] {
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.width = kContentWidth + 36;
    options.showClose = false;
    options.actions = {parts.cancel, parts.create};
    return options;
        }(),
        parent, alertStyle(DesktopLayoutTokens::current())),
_controller(controller), _name(parts.name), _cancel(parts.cancel), _create(parts.create)
{
    auto start = [this] { content::startDetached(submit(), QStringLiteral("[CreateGroupDialog] create")); };
    connect(_create, &QPushButton::clicked, this, start);
    connect(_name->lineEdit(), &QLineEdit::returnPressed, this, start);
    // Focus waits for the next turn of the event loop, after construction has finished; the
    // guarded pointer covers a dialog deleted before then.
    QPointer<QLineEdit> edit(_name->lineEdit());
    QTimer::singleShot(0, edit, [edit] {
        if (edit)
            edit->setFocus();
    });
}

DesktopDialogHost *CreateGroupDialog::createHost(QWidget *context, QList<cloud_client::DuvuZirGroup> groups,
                                                 std::optional<QString> repoUuid, QString spaceId)
{
    auto *controller = new CreateGroupController(std::move(groups), std::move(repoUuid), std::move(spaceId));
    auto *dialog = new CreateGroupDialog(controller);
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The controller was made without a parent and the dialog keeps a plain pointer to it, so the
    // host takes ownership here.
    controller->setParent(host);
    connect(dialog, &CreateGroupDialog::saved, host, [host] { host->closeWith(true); });
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<bool> CreateGroupDialog::show(QWidget *context, QList<cloud_client::DuvuZirGroup> groups,
                                          std::optional<QString> repoUuid)
{
    const auto result = co_await showDesktopDialog(createHost(context, std::move(groups), std::move(repoUuid)));
    // No result counts as not created, the same as a false one.
    co_return result && result->toBool();
}

QCoro::Task<void> CreateGroupDialog::submit()
{
    // While a save runs, further clicks and Enters end here, before the field is validated again.
    if (_saving || !_name->validateNotEmpty(kNameEmpty))
        co_return;
    _saving = true;
    _controller->name = _name->text();
    // The dialog may be deleted during the await, so its members are touched afterwards only if
    // this pointer still holds.
    QPointer<CreateGroupDialog> self(this);
    const bool ok = co_await _controller->createGroup();
    if (!self)
        co_return;
    _saving = false;
    if (ok)
        emit saved();
}

} // namespace tavrio
