/*
 * Edits a copy of one link in a two-field dialog and hands the copy to a callback on confirm.
 * createHost builds content, frame and host and wires the buttons; open shows that same host from
 * a detached coroutine. Nothing is stored here: the callback decides what happens to the edited
 * record, and cancelling or closing the frame leads to the host's dismiss without calling it.
 */
#include "app/view/desktop/task/detail/links/task_node_link_edit_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/links/task_node_link_texts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace linkText = task_node_link_text;

namespace {

QPushButton *actionButton(const QString &label, const char *variant)
{
    auto *b = new QPushButton(label);
    b->setProperty("tavrioVariant", QString::fromLatin1(variant));
    b->setAccessibleName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    return b;
}

// The name becomes the object name that titleField and linkField search for, so the strings must
// stay equal in both places.
QLineEdit *field(const QString &value, const QString &hint, const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    return edit;
}

} // namespace

DesktopDialogHost *TaskNodeLinkEditDialog::createHost(QWidget *context, cloud_client::ZoltTaskNodeLink link, Save save)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A link without a title starts with an empty field; confirming writes the field's text back,
    // so the unset value returns as a set but empty string.
    auto *title = field(link.title.value_or(QString()), linkText::kTitleHint, "linkTitleField", content);
    auto *address = field(link.link.value_or(QString()), linkText::kLinkHint, "linkAddressField", content);
    column->addWidget(title);
    column->addWidget(address);
    auto *cancel = actionButton(linkText::kCancel, "text");
    auto *confirm = actionButton(linkText::kConfirm, "filled");
    DesktopDialogFrameOptions options;
    options.title = linkText::kEditTitle;
    options.icon = QStringLiteral("link");
    options.width = 400;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QPointer<DesktopDialogHost> guard(host);
    // The lambda holds its own copy of the link, so values the dialog does not show, such as the
    // uuid, go back as they came. It is mutable because it writes the two texts into that copy.
    auto accept = [guard, title, address, link, save = std::move(save)]() mutable {
        if (!guard)
            return;
        // Both texts are read before closeWith, so they do not depend on what closing does to the
        // fields.
        link.title = title->text();
        link.link = address->text();
        guard->closeWith(true);
        if (save)
            save(link);
    };
    // Each connect copies the lambda, so the button and Enter have a link and a callback of their
    // own.
    QObject::connect(confirm, &QPushButton::clicked, host, accept);
    QObject::connect(address, &QLineEdit::returnPressed, host, accept);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // The focus request waits for the event loop, which gives the caller time to show the host; if
    // the field is deleted first, the call is dropped.
    QTimer::singleShot(0, title, [title] { title->setFocus(); });
    return host;
}

void TaskNodeLinkEditDialog::open(QWidget *context, cloud_client::ZoltTaskNodeLink link, Save save)
{
    QPointer<DesktopDialogHost> host = createHost(context, std::move(link), std::move(save));
    // The host goes in as a parameter, not a capture: parameters are kept in the coroutine's
    // frame, while captures would die with this temporary lambda.
    content::startDetached(
        [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
        QStringLiteral("[TaskNodeLinkEditDialog] show"));
}

QLineEdit *TaskNodeLinkEditDialog::titleField(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(QStringLiteral("linkTitleField")) : nullptr;
}

QLineEdit *TaskNodeLinkEditDialog::linkField(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(QStringLiteral("linkAddressField")) : nullptr;
}

} // namespace tavrio
