/*
 * Builds two small dialogs: one takes a pasted key and returns it, the other explains the key id
 * and the encryption key. Both follow the same path: a content column goes into a frame with its
 * buttons, the frame into a host, and show() waits for that host to close. createHost() does all
 * the wiring, so the dialog can also be made without waiting on it. The import dialog hands its
 * text over unchecked apart from trimming and the test for emptiness.
 */
#include "app/view/desktop/settings/space/wizard/key_dialogs.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

using Space = DesktopLayoutTokens::Space;

// Wraps, so the longer help texts fit the fixed content width, and takes its text as plain text.
QLabel *paragraph(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Primary or secondary changes the style alone; what a click does is connected by the caller.
QPushButton *dialogButton(const QString &text, bool primary)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *b = new StyledPushButton(text, primary ? tokens.primaryButtonStyle() : tokens.secondaryButtonStyle());
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

DesktopDialogHost *ImportKeyDialog::createHost(QWidget *context)
{
    const auto style = SpaceWizardStyle::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::sm);
    QFont bold = style.bodyFont;
    bold.setBold(true);
    auto *label = paragraph(QStringLiteral("请输入密钥"), bold, style.text);
    column->addWidget(label);
    auto *field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("importKeyField"));
    field->setPlaceholderText(QStringLiteral("粘贴或输入密钥"));
    field->setAccessibleName(QStringLiteral("请输入密钥"));
    // Tab moves on to the buttons and is not typed into the key.
    field->setTabChangesFocus(true);
    // Room for three lines plus 18 pixels: with a line spacing of 16 the field is 16 * 3 + 18 = 66
    // high. Longer keys scroll.
    field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * 3 + 18);
    column->addWidget(field);

    auto *cancel = dialogButton(QStringLiteral("取消"), false);
    auto *ok = dialogButton(QStringLiteral("确定"), true);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("upload");
    options.width = 420;
    options.actions = {cancel, ok};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    // Surrounding blanks and line breaks from pasting are cut off, so " abc\n" gives "abc", while
    // breaks inside the text stay. If nothing is left the click is ignored and the dialog remains
    // open.
    QObject::connect(ok, &QPushButton::clicked, host, [host, field] {
        const QString text = field->toPlainText().trimmed();
        if (!text.isEmpty())
            host->closeWith(text);
    });
    QPointer<QPlainTextEdit> focus(field);
    // Focus waits for the next turn of the event loop, because the host is only being created here
    // and is shown by the caller afterwards.
    QTimer::singleShot(0, field, [focus] {
        if (focus)
            focus->setFocus();
    });
    return host;
}

// A dialog that ends without a result gives nullopt. A key confirmed with the ok button is never
// empty, as that handler refuses empty text.
QCoro::Task<std::optional<QString>> ImportKeyDialog::show(QWidget *context)
{
    const auto result = co_await showDesktopDialog(createHost(context));
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

DesktopDialogHost *KeyHelpDialog::createHost(QWidget *context)
{
    const auto style = SpaceWizardStyle::current();
    auto *content = new QWidget;
    // Tied to options.width below, which is this 400 plus 36; change the two together.
    content->setFixedWidth(400);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::md);
    QFont bold = style.bodyFont;
    bold.setBold(true);
    column->addWidget(paragraph(QStringLiteral("Key（密钥标识）"), bold, style.text));
    column->addWidget(paragraph(QStringLiteral("Key用于区分网盘不同存储位置。每个存储位置都有唯一的Key标识。"),
                                style.bodyFont, style.muted));
    column->addSpacing(Space::xs);
    column->addWidget(paragraph(QStringLiteral("密钥（加密密钥）"), bold, style.text));
    column->addWidget(
        paragraph(QStringLiteral("密钥用于加密数据，确保数据安全。相同Key必须使用相同密钥，否则无法正确解密数据。"),
                  style.bodyFont, style.muted));
    column->addSpacing(Space::xs);
    auto *warning = new QWidget;
    auto *row = new QHBoxLayout(warning);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::md);
    row->addWidget(WizardGlyph::label(QStringLiteral("warning"), 20, style.warning), 0, Qt::AlignTop);
    // The factor depends on the theme. Below 100 darker() lightens, so 80 makes the text brighter
    // on a dark theme, while 130 darkens it on a light one.
    row->addWidget(paragraph(QStringLiteral("重要提示：网盘同一Key空间不能修改密钥，否则会导致数据无法解密。"),
                             style.bodyFont, style.warning.darker(DesktopLayoutTokens::current().isDark() ? 80 : 130)),
                   1);
    // Fill and outline start as the same warning colour and differ in opacity, 0.12 against 0.4,
    // so the box is a faint tint with a clearer edge.
    DesktopPanelStyle warningStyle;
    warningStyle.fill = style.warning;
    warningStyle.fill.setAlphaF(0.12);
    warningStyle.outline = style.warning;
    warningStyle.outline.setAlphaF(0.4);
    warningStyle.shadow = Qt::transparent;
    column->addWidget(new DesktopPanel(warning, QMargins(Space::lg, Space::lg, Space::lg, Space::lg), warningStyle));

    auto *ok = dialogButton(QStringLiteral("我知道了"), true);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("help_outline");
    options.width = 400 + 36;
    options.actions = {ok};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // The true just marks the dialog as acknowledged; show() discards it, so closing by the frame
    // and by this button look alike to the caller.
    QObject::connect(ok, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<void> KeyHelpDialog::show(QWidget *context)
{
    co_await showDesktopDialog(createHost(context));
}

} // namespace tavrio
