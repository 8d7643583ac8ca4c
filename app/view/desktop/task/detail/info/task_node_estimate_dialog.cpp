#include "app/view/desktop/task/detail/info/task_node_estimate_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/detail/info/estimate_entry.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace tavrio {

DesktopDialogHost *TaskNodeEstimateDialog::createHost(QWidget *context, std::optional<qint64> estimate, Submit submit)
{
    const EstimateEntry start = EstimateEntry::of(estimate);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *edit = new QLineEdit(QString::number(start.number), content);
    edit->setObjectName(QStringLiteral("estimateField"));
    edit->setPlaceholderText(kHint);
    edit->setAccessibleName(kHint);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    row->addWidget(edit, 1);
    auto *units = new QComboBox(content);
    units->setObjectName(QStringLiteral("estimateUnit"));
    units->setAccessibleName(kUnitName);
    units->addItems(EstimateEntry::unitLabels());
    units->setCurrentIndex(int(start.unit));
    units->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    row->addWidget(units);

    auto *cancel = docDialogButton(QStringLiteral("取消"), false);
    auto *confirm = docDialogButton(QStringLiteral("确定"), true);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("schedule");
    options.width = 360;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QPointer<DesktopDialogHost> guard(host);
    auto accept = [guard, edit, units, start, submit = std::move(submit)] {
        if (!guard)
            return;
        bool ok = false;
        const qint64 number = edit->text().trimmed().toLongLong(&ok);
        const EstimateEntry entered{number, EstimateEntry::Unit(units->currentIndex())};
        // An unchanged confirm leaves the stored value as it was, whole units or not.
        if (ok && number > 0 && !(entered == start) && submit)
            submit(entered.milliseconds());
        guard->closeWith(true);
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

void TaskNodeEstimateDialog::open(QWidget *context, std::optional<qint64> estimate, Submit submit)
{
    QPointer<DesktopDialogHost> host = createHost(context, estimate, std::move(submit));
    content::startDetached(
        [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
        QStringLiteral("[TaskNodeEstimateDialog] show"));
}

QLineEdit *TaskNodeEstimateDialog::field(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(QStringLiteral("estimateField")) : nullptr;
}

QComboBox *TaskNodeEstimateDialog::unitBox(DesktopDialogHost *host)
{
    return host ? host->findChild<QComboBox *>(QStringLiteral("estimateUnit")) : nullptr;
}

} // namespace tavrio
