/*
 * Builds the dialog for adding a task and turns its outcome into an optional Result. createHost
 * makes the form and its connections; the add button and Return in the title field share one
 * submit step, which closes the host with a list of two strings. show waits for that value and
 * unpacks it in the same order, with no result when the dialog is dismissed.
 */
#include "app/view/mobile/ai/todo_detail/todo_add_task_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio::todo_add_task {

namespace {

constexpr int kContentLines = 3;

// Recolours through the palette, so one helper serves both the line edit and the plain text edit,
// which draw with the same roles.
void paintField(QWidget *field, const DesktopLayoutTokens &tokens, const QFont &font)
{
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, tokens.neutralSurfaceSoftColor());
    palette.setColor(QPalette::Text, tokens.textColor());
    palette.setColor(QPalette::PlaceholderText, tokens.faintColor());
    field->setPalette(palette);
}

} // namespace

DesktopDialogHost *createHost(QWidget *context)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = new QLineEdit;
    title->setPlaceholderText(kTitleHint);
    title->setAccessibleName(kTitleHint);
    title->setMinimumHeight(DesktopLayoutTokens::Control::field);
    paintField(title, tokens, style.body.font);
    column->addWidget(title);
    auto *content = new QPlainTextEdit;
    content->setPlaceholderText(kContentHint);
    content->setAccessibleName(kContentHint);
    // Tab moves on to the buttons instead of typing a tab character into the content.
    content->setTabChangesFocus(true);
    paintField(content, tokens, style.body.font);
    const int lineHeight = QFontMetrics(style.body.font).lineSpacing();
    // The height is fixed, so longer text scrolls. With a line spacing of 20 it comes to 20 * 3 +
    // 16 = 76 pixels.
    content->setFixedHeight(lineHeight * kContentLines + 16);
    column->addWidget(content);

    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *add = new StyledPushButton(kAdd, DialogStyles::primaryButtonStyle(tokens));
    cancel->setAccessibleName(kCancel);
    add->setAccessibleName(kAdd);
    auto *dialog = new MobileAlertDialog(kTitle, form, {cancel, add}, style);
    dialog->setAccessibleName(kTitle);
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    const auto submit = [host, title, content] {
        const QString text = title->text().trimmed();
        // A title of spaces only trims to nothing; the dialog then stays open and keeps what was
        // typed as content.
        if (text.isEmpty())
            return;
        // The title goes first and the content second, even when the content is empty, because
        // show() reads them by position and expects exactly two.
        host->closeWith(QStringList{text, content->toPlainText().trimmed()});
    };
    QObject::connect(add, &QPushButton::clicked, host, submit);
    QObject::connect(title, &QLineEdit::returnPressed, host, submit);
    // The field is focusable only once the dialog is shown.
    QTimer::singleShot(0, title, [title] { title->setFocus(Qt::OtherFocusReason); });
    return host;
}

QCoro::Task<std::optional<Result>> show(QWidget *context)
{
    const auto value = co_await showDesktopDialog(createHost(context));
    if (!value)
        co_return std::nullopt;
    const QStringList parts = value->toStringList();
    if (parts.size() != 2)
        co_return std::nullopt;
    co_return Result{parts[0], parts[1]};
}

} // namespace tavrio::todo_add_task
