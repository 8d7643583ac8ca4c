#include "app/view/desktop/doc/doc_node_rename_dialog.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

DesktopDialogHost *DocNodeRenameDialog::createHost(QWidget *context, DuvuZirTreeController *controller,
                                                   DuvuZirNodePtr row)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(row->title.value_or(QString()), content);
    edit->setObjectName(QStringLiteral("renameField"));
    edit->setPlaceholderText(kHint);
    edit->setAccessibleName(kHint);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    column->addWidget(edit);
    auto *cancel = docDialogButton(kCancel, false);
    auto *confirm = docDialogButton(kConfirm, true);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("edit");
    options.width = 360;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QPointer<DuvuZirTreeController> c(controller);
    auto accept = [host, edit, c, row] {
        const QString title = edit->text();
        host->closeWith(true);
        if (!c)
            return;
        content::startDetached(c->renameDocNode(row, title), QStringLiteral("[DocNodeRename]"));
        emit c->docNodeRenamed(*row);
    };
    QObject::connect(confirm, &QPushButton::clicked, host, accept);
    QObject::connect(edit, &QLineEdit::returnPressed, host, accept);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
    return host;
}

void DocNodeRenameDialog::open(QWidget *context, DuvuZirTreeController *controller, DuvuZirNodePtr row)
{
    content::startDetached(
        [](QPointer<QWidget> context, QPointer<DuvuZirTreeController> c, DuvuZirNodePtr row) -> QCoro::Task<void> {
            const auto stored = c ? co_await c->docService().queryNode(row->uuid.toString()) : std::nullopt;
            if (!context || !c)
                co_return;
            if (!stored) {
                Toast::show(context, kGone);
                co_return;
            }
            row->title = stored->title;
            QPointer<DesktopDialogHost> host = createHost(context, c, row);
            co_await showDesktopDialog(host);
        }(context, controller, std::move(row)),
        QStringLiteral("[DocNodeRename] show"));
}

QLineEdit *DocNodeRenameDialog::field(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(QStringLiteral("renameField")) : nullptr;
}

} // namespace tavrio
