/*
 * Builds a small dialog with a multi-line text field and hands the entered text back to a waiting
 * coroutine. create makes and wires the widgets without waiting for an answer; ask shows the host
 * and awaits it. The text travels through closeWith as the dialog's result, which ask turns back
 * into a string.
 */
#include "app/view/desktop/settings/space/dialogs/key_import_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/dialogs/server_config_texts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = server_config_texts;

namespace {

QPushButton *button(const QString &text, const char *variant)
{
    auto *b = new QPushButton(text);
    b->setProperty("tavrioVariant", QString::fromLatin1(variant));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    b->setAutoDefault(false);
    return b;
}

} // namespace

KeyImportDialog::Parts KeyImportDialog::create(QWidget *context)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *caption = new QLabel(texts::kImportLabel);
    caption->setFont(t.font(13));
    column->addWidget(caption);
    auto *input = new QPlainTextEdit;
    input->setPlaceholderText(texts::kImportHint);
    input->setAccessibleName(texts::kImportLabel);
    input->setProperty("tavrioVariant", QStringLiteral("field"));
    // Tab moves on to the buttons instead of typing a tab character into the key.
    input->setTabChangesFocus(true);
    // Three text lines plus 20 pixels for the frame and margins: a line spacing of 17 gives a
    // height of 71.
    const int line = QFontMetrics(input->font()).lineSpacing();
    input->setFixedHeight(line * 3 + 20);
    column->addWidget(input);
    QPushButton *cancel = button(texts::kCancel, "text");
    QPushButton *ok = button(texts::kOk, "filled");
    DesktopDialogFrameOptions options;
    options.title = texts::kImportKey;
    options.width = 420;
    options.actions = {cancel, ok};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(ok, &QPushButton::clicked, host, [host, input] {
        // Trimming drops the line break that often comes along with a pasted key; line breaks
        // inside the text stay.
        const QString text = input->toPlainText().trimmed();
        if (!text.isEmpty())
            host->closeWith(text);
    });
    // Focus is set on the next pass of the event loop, after the caller has had its chance to show
    // the dialog. With input as the context object, the call is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, input, [input] { input->setFocus(); });
    return {host, input, cancel, ok};
}

QCoro::Task<std::optional<QString>> KeyImportDialog::ask(QWidget *context)
{
    QPointer<DesktopDialogHost> host = create(context).host;
    const auto result = co_await showDesktopDialog(host);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
