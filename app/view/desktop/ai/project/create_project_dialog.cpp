/*
 * Builds the form for a new project and hands the result to the controller. open() wraps the form
 * in a dialog host and links the closed signal to the host's dismissal; the form itself just emits
 * that signal. The create button and Return in a single-line field both go through submit(), which
 * checks the name, closes the dialog and then creates the project.
 */
#include "app/view/desktop/ai/project/create_project_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/project/project_tab_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

using namespace project_tab_texts;

namespace {

void styleLabel(QLabel *label)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    label->setFont(t.font(12, QFont::DemiBold));
    // Starting from the label's own palette keeps its other colour roles unchanged.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, t.neutralMutedColor());
    label->setPalette(palette);
}

} // namespace

CreateProjectDialog::CreateProjectDialog(ProjectTabController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    // The widgets are created without a parent; adding them to a layout, or handing the body to
    // the frame, places them in this dialog's tree.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _name = new QLineEdit;
    _description = new QPlainTextEdit;
    // Tab moves on to the next field instead of inserting a tab character.
    _description->setTabChangesFocus(true);
    _description->setAccessibleName(kDialogDescription);
    // Room for two lines of text plus 18 pixels: a line spacing of 16 gives a height of 50.
    _description->setFixedHeight(QFontMetrics(_description->font()).lineSpacing() * 2 + 18);
    _workPath = new QLineEdit;
    _gitUrl = new QLineEdit;
    // The description is left out of this loop, so Return starts a new line there instead of
    // submitting.
    for (QLineEdit *line : {_name, _workPath, _gitUrl}) {
        line->setMinimumHeight(36);
        connect(line, &QLineEdit::returnPressed, this, [this] { submit(); });
    }
    column->addWidget(_field(kNameLabel, _name));
    column->addWidget(_field(kDialogDescription, _description));
    column->addWidget(_field(kDialogWorkPath, _workPath));
    column->addWidget(_field(kDialogGitUrl, _gitUrl));

    _cancel = EmployeeDetailStyle::secondaryButton(kCancel);
    _create = EmployeeDetailStyle::primaryButton(QStringLiteral("创建"));
    connect(_cancel, &QPushButton::clicked, this, [this] { Q_EMIT closed(); });
    connect(_create, &QPushButton::clicked, this, [this] { submit(); });

    DesktopDialogFrameOptions options;
    options.title = kCreate;
    options.icon = QStringLiteral("create_new_folder");
    options.width = kWidth;
    options.actions = {_cancel, _create};
    // The frame's close action and the cancel button emit the same signal, so both leave without
    // creating anything.
    options.onClose = [this] { Q_EMIT closed(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopDialogFrame(body, options));
}

QWidget *CreateProjectDialog::_field(const QString &label, QWidget *control)
{
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(label);
    // Ties the label to its control, so a mnemonic in the label would move the focus there.
    title->setBuddy(control);
    styleLabel(title);
    followTheme(title, [title] { styleLabel(title); });
    column->addWidget(title);
    column->addWidget(control);
    control->setAccessibleName(label);
    return shell;
}

void CreateProjectDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus is set once control returns to the event loop, after the show event has been
    // handled. The field is the timer's context and is also held by a QPointer, so nothing happens
    // if the dialog is deleted first.
    QTimer::singleShot(0, _name, [name = QPointer(_name)] {
        if (name)
            name->setFocus(Qt::OtherFocusReason);
    });
}

bool CreateProjectDialog::submit()
{
    const QString name = _name->text().trimmed();
    // A name of spaces alone counts as empty after trimming. The closed signal is not emitted
    // here, so the entered text remains for another try.
    if (name.isEmpty()) {
        Toast::show(this, kEnterName);
        return false;
    }
    // The fields are read before closed is emitted, because a handler may dismiss and destroy this
    // dialog. The name is passed trimmed, the other three texts as typed.
    agent::ProjectEntity project = ProjectTabController::newProject(
        name, _description->toPlainText(), _workPath->text(), _gitUrl->text(), base::Clock::current().nowMs());
    // A local copy, since this object's members may be gone once the signal returns; the QPointer
    // also turns null if the controller itself is destroyed meanwhile. No member may be used below
    // the emit.
    QPointer<ProjectTabController> controller(_controller);
    Q_EMIT closed();
    if (controller)
        controller->createProject(std::move(project));
    // Tells that the name was accepted and the dialog closed, not how the creation went.
    return true;
}

DesktopDialogHost *CreateProjectDialog::open(QWidget *context, ProjectTabController *controller)
{
    auto *dialog = new CreateProjectDialog(controller);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog);
    // Connected before the dialog is shown, so an early close is not missed. The host is the
    // context object, so the connection ends with it.
    connect(dialog, &CreateProjectDialog::closed, host, [host] {
        if (host)
            host->dismiss();
    });
    showDesktopDialog(host);
    // Read through the QPointer, so a host already destroyed comes back as null.
    return host;
}

} // namespace tavrio
