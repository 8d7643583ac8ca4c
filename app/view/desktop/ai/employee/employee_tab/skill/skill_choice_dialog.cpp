/*
 * Offers a list of choices as clickable rows and reports which one was taken by its position in
 * the list. create() builds the rows and wires each to close the host with its index; show() opens
 * that host, suspends until it finishes, and turns the result back into an optional int.
 */
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.h"

#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

DesktopDialogHost *SkillChoiceDialog::create(QWidget *context, const QString &title, const QString &icon,
                                             const QList<SkillChoice> &choices)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = icon;
    options.width = kWidth;
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // The row callbacks sit inside the dialog they close, so they hold a guarded pointer that
    // turns null once the host is destroyed.
    QPointer<DesktopDialogHost> guard(host);
    for (int i = 0; i < choices.size(); ++i) {
        const SkillChoice &choice = choices[i];
        EmployeeDetailListRow::Options row;
        row.icon = choice.icon;
        row.title = choice.title;
        row.subtitle = choice.text;
        row.iconColour = choice.colour;
        // The index is captured by value, so a click on the third row closes with 2 however far
        // the loop has run.
        row.onTap = [guard, i] {
            if (guard)
                guard->closeWith(i);
        };
        auto *view = EmployeeDetailStyle::listRow(std::move(row), body);
        view->setAccessibleName(choice.title);
        column->addWidget(view);
    }
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<std::optional<int>> SkillChoiceDialog::show(QWidget *context, QString title, QString icon,
                                                        QList<SkillChoice> choices)
{
    // No value means the dialog was dismissed, which keeps it distinct from index 0, the first
    // row.
    const std::optional<QVariant> result = co_await showDesktopDialog(create(context, title, icon, choices));
    if (!result)
        co_return std::nullopt;
    co_return result->toInt();
}

} // namespace tavrio
