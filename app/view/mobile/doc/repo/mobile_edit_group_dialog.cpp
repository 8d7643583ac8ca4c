/*
 * Asks for a folder's new title in a framed dialog and returns it through a coroutine. show()
 * builds the host, waits for it and turns its result into an optional text, while submit() lets
 * only a validated name out through the confirmed signal.
 */
#include "app/view/mobile/doc/repo/mobile_edit_group_dialog.h"

#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_texts.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace tavrio {

using T = MobileDocRepositoryTexts;

// Makes the widgets before the dialog exists, because the frame's constructor already needs the
// field as its content and the buttons as its actions.
MobileEditGroupDialog::Parts MobileEditGroupDialog::makeParts(int contentWidth)
{
    auto *name = new DocFormField(T::kFolderNameLabel, T::kFolderNameHint);
    name->setFixedWidth(contentWidth);
    return {name, docDialogButton(T::kCancel, false), docDialogButton(T::kConfirm, true)};
}

MobileEditGroupDialog::MobileEditGroupDialog(const QString &title, int contentWidth, QWidget *parent)
    : MobileEditGroupDialog(makeParts(contentWidth), contentWidth, parent)
{
    _name->setText(title);
}

MobileEditGroupDialog::MobileEditGroupDialog(Parts parts, int contentWidth, QWidget *parent)
    : DesktopDialogFrame(
        parts.name,
        [&parts, contentWidth] {
    DesktopDialogFrameOptions options;
    options.title = T::kEditFolderTitle;
    // Adds the frame's padding of 18 on each side, so a field of 400 gives a dialog of 436.
    options.width = contentWidth + 36;
    options.showClose = false;
    options.actions = {parts.cancel, parts.confirm};
    return options;
        }(),
        parent),
_name(parts.name), _cancel(parts.cancel), _confirm(parts.confirm)
{
    connect(_confirm, &QPushButton::clicked, this, &MobileEditGroupDialog::submit);
    connect(_name->lineEdit(), &QLineEdit::returnPressed, this, &MobileEditGroupDialog::submit);
    QPointer<QLineEdit> edit(_name->lineEdit());
    // Focus waits for the next turn of the event loop, when the constructor and its caller are
    // done. The field is also the timer's context, so nothing runs once it is destroyed.
    QTimer::singleShot(0, edit, [edit] {
        if (edit)
            edit->setFocus();
    });
}

void MobileEditGroupDialog::submit()
{
    // A rejected name emits nothing, so the dialog stays open for another try.
    if (_name->validateNotEmpty(T::kFolderNameEmpty))
        Q_EMIT confirmed(_name->text());
}

int MobileEditGroupDialog::contentWidthFor(QWidget *context)
{
    // The host keeps 32 on each side; the frame pads its content by 18 each side.
    const int room = context && context->window() ? context->window()->width() - 2 * 32 - 36 : kContentWidth;
    // A window 360 wide leaves 360 - 64 - 36 = 260; one of 250 would leave 150 and gets 200; a
    // wide one stops at 400.
    return std::clamp(room, 200, kContentWidth);
}

DesktopDialogHost *MobileEditGroupDialog::createHost(QWidget *context, const QString &title)
{
    auto *dialog = new MobileEditGroupDialog(title, contentWidthFor(context));
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog, &MobileEditGroupDialog::confirmed, host, [host](const QString &text) { host->closeWith(text); });
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<std::optional<QString>> MobileEditGroupDialog::show(QWidget *context, QString title)
{
    const auto result = co_await showDesktopDialog(createHost(context, title));
    // Dismissing the host yields no value, which stays distinct from a confirmed text.
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
