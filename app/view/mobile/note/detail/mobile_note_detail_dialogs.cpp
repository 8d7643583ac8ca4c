/*
 * Builds the note editor's two dialogs and runs them without making the caller wait. Each dialog
 * is split in two: a create function assembles the widgets and returns their host, and a show
 * function passes that host to a detached coroutine that awaits its end. The details dialog only
 * informs, so its result is dropped. The task dialog's result decides whether the task's page is
 * opened.
 */
#include "app/view/mobile/note/detail/mobile_note_detail_dialogs.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileNoteDetailTexts;

namespace {

// Titles and task names come from the user, so the label is fixed to plain text: a title such as
// "<b>x</b>" appears letter by letter instead of as bold. Word wrap lets long text grow downwards
// inside the fixed dialog width. The label has no parent yet; the caller must put it into a layout
// or a dialog, which then takes it over.
QLabel *line(const QString &text, const TextStyle &style)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    label->setAccessibleName(text);
    return label;
}

} // namespace

// Cuts the ISO text after 23 characters: 10 for the date, 1 for the T, 8 for the time, 1 for the
// point and 3 for the milliseconds. So "2024-05-06T07:08:09.123456" becomes "2024-05-06
// 07:08:09.123". The cut comes before the replacement, which leaves the date's separator as the T
// to replace.
QString MobileNoteDetailDialogs::timeText(const base::DateTime &time)
{
    // To the millisecond, as stored: a time kept since this run may carry
    // microseconds, and both lines read alike.
    QString text = time.toLocal().toIso8601().left(23);
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    return text;
}

QString MobileNoteDetailDialogs::taskMessage(const QString &taskName)
{
    return QStringLiteral("任务 \"") + taskName + QStringLiteral("\" 已成功创建。是否打开任务？");
}

// Rows for absent values are left out, not shown blank. The tests ask whether a value is present,
// not whether it is zero, so a word count of 0 still gets its row. Likewise the untitled text
// stands in only for a missing title, not for an empty one.
DesktopDialogHost *MobileNoteDetailDialogs::createDetailsHost(QWidget *context, const Details &values)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(line(T::kTitleLabel + values.title.value_or(T::kUntitled), style.body));
    // The uuid gets a line of its own: a phone's row beside the label and the
    // copy button is narrower than it, and a line break may fall only at a hyphen.
    auto *uuidRow = new QHBoxLayout;
    uuidRow->setSpacing(4);
    // The stretch of 1 gives the label all spare width and so pushes the copy button to the right
    // edge.
    uuidRow->addWidget(line(T::kUuidLabel, style.body), 1);
    auto *copy = new DesktopIconButton(QStringLiteral("content_copy"), 16, tokens.iconButtonStyle(), T::kCopyUuid);
    copy->setAccessibleName(T::kCopyUuid);
    // The click comes long after this function has returned, when the caller's details may be
    // gone, so the handler keeps its own copy of the id.
    const QString id = values.uuid;
    QObject::connect(copy, &QAbstractButton::clicked, copy, [copy, id] {
        QApplication::clipboard()->setText(id);
        Toast::show(copy, T::kUuidCopied);
    });
    uuidRow->addWidget(copy);
    column->addLayout(uuidRow);
    auto *uuid = line(values.uuid, style.body);
    uuid->setObjectName(QStringLiteral("noteDetailsUuid"));
    uuid->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(uuid);
    if (values.createTime)
        column->addWidget(line(T::kCreatedLabel + timeText(*values.createTime), style.body));
    if (values.updateTime)
        column->addWidget(line(T::kUpdatedLabel + timeText(*values.updateTime), style.body));
    if (values.wordCount)
        column->addWidget(line(T::kWordsLabel + QString::number(*values.wordCount), style.body));

    auto *close = new StyledPushButton(T::kClose, DialogStyles::primaryButtonStyle(tokens));
    close->setAccessibleName(T::kClose);
    auto *dialog = new MobileAlertDialog(T::kDetailsTitle, body, {close}, style);
    dialog->setFixedWidth(340);
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(close, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

void MobileNoteDetailDialogs::showDetails(QWidget *context, const Details &values)
{
    // The host goes in as a parameter, not as a capture: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement. The QPointer turns null if the host is destroyed first.
    content::startDetached(
        [](QPointer<DesktopDialogHost> host) -> QCoro::Task<void> {
            co_await showDesktopDialog(host);
        }(createDetailsHost(context, values)),
        T::kDetailsTitle);
}

DesktopDialogHost *MobileNoteDetailDialogs::createTaskCreatedHost(QWidget *context, const QString &taskName)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *cancel = new StyledPushButton(T::kCancel, DialogStyles::secondaryButtonStyle(tokens));
    cancel->setAccessibleName(T::kCancel);
    auto *open = new StyledPushButton(T::kOpenTask, DialogStyles::primaryButtonStyle(tokens));
    open->setAccessibleName(T::kOpenTask);
    auto *dialog = new MobileAlertDialog(T::kTaskCreated, line(taskMessage(taskName), style.body), {cancel, open},
                                         style);
    dialog->setFixedWidth(340);
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    // The true given here is the answer showTaskCreated waits for; the cancel button dismisses the
    // host without it.
    QObject::connect(open, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

void MobileNoteDetailDialogs::showTaskCreated(QWidget *context, const QString &taskName, const QString &taskId)
{
    // The page can be closed while the dialog is still up. This pointer then becomes null, and the
    // coroutine can tell before it navigates from that page.
    QPointer<QWidget> guard(context);
    content::startDetached(
        [](QPointer<QWidget> guard, QPointer<DesktopDialogHost> host, QString id) -> QCoro::Task<void> {
            const auto answer = co_await showDesktopDialog(host);
            // Opens the task only if the page still exists, the dialog gave an answer and that
            // answer is true. The order matters, since an absent answer must not be dereferenced.
            if (guard && answer && answer->toBool())
                NavigationHelper::navigateToTaskDetail(guard, id, true);
        }(guard, createTaskCreatedHost(context, taskName), taskId),
        T::kTaskCreated);
}

} // namespace tavrio
