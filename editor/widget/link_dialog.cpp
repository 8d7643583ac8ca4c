/*
 * Asks for a link's text and URL in a modal dialog, and supplies the palette that the formula
 * dialog shares. ask() builds the dialog from its options, opens it without blocking and returns;
 * confirming or cancelling emits finished, whose handler reads both fields or reports none.
 */
#include "editor/widget/link_dialog.h"

#include "ui_kit/popup/dialog_controls.h"
#include "ui_kit/utils/app_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

// Built from the theme current at the call. A dialog sets it once in its constructor, so later
// theme changes do not reach the palette of an open dialog.
QPalette editorDialogPalette()
{
    const auto &colors = ui_kit::appColor();
    const auto &theme = colors.theme();
    QPalette palette;
    palette.setColor(QPalette::Window, theme.dialogBackground);
    palette.setColor(QPalette::WindowText, colors.textColor());
    palette.setColor(QPalette::Base, theme.surface);
    palette.setColor(QPalette::Text, colors.textColor());
    palette.setColor(QPalette::Button, theme.surfaceContainer);
    palette.setColor(QPalette::ButtonText, colors.textColor());
    palette.setColor(QPalette::PlaceholderText, theme.hint);
    palette.setColor(QPalette::Highlight, theme.primary);
    palette.setColor(QPalette::HighlightedText, theme.onPrimary);
    return palette;
}

LinkDialog::LinkDialog(const LinkDialogOptions &options, QWidget *parent) : QDialog(parent)
{
    setPalette(editorDialogPalette());
    setWindowTitle(options.title);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(0);
    auto *title = new QLabel(options.title, this);
    ui_kit::styleDialogTitle(title);
    column->addWidget(title);
    // With the default textTop of 0 the gap is 16; a value of 10 gives the 26 that the formula
    // dialog uses.
    column->addSpacing(16 + options.textTop);

    _text = new QLineEdit(options.text, this);
    _text->setPlaceholderText(options.textHint);
    _text->setFixedWidth(options.width);
    ui_kit::styleDialogField(_text);
    // The fields have no labels of their own, so the hint also serves as the name for assistive
    // tools.
    _text->setAccessibleName(options.textHint);
    column->addWidget(_text);
    column->addSpacing(10);
    _url = new QLineEdit(options.url, this);
    _url->setPlaceholderText(options.urlHint);
    _url->setFixedWidth(options.width);
    ui_kit::styleDialogField(_url);
    _url->setAccessibleName(options.urlHint);
    column->addWidget(_url);
    column->addSpacing(10 + 14);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    _cancel = new QPushButton(LinkDialogTexts::cancel, this);
    _ok = new QPushButton(LinkDialogTexts::ok, this);
    // With auto-default on, QDialog could pick a button for Enter itself, cancel being the first,
    // and compete with the returnPressed connections below.
    _cancel->setAutoDefault(false);
    _ok->setAutoDefault(false);
    ui_kit::styleDialogButton(_cancel, ui_kit::DialogButtonRole::secondary);
    ui_kit::styleDialogButton(_ok, ui_kit::DialogButtonRole::primary);
    actions->setSpacing(8);
    actions->addWidget(_cancel);
    actions->addWidget(_ok);
    column->addLayout(actions);

    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(_text, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(_url, &QLineEdit::returnPressed, this, &QDialog::accept);
    (options.focusUrl ? _url : _text)->setFocus();
}

LinkDialog::~LinkDialog() = default;

// Hides QDialog::result(), which returns the accept or reject code. Both strings are returned as
// typed, with no trimming or URL check.
LinkDialogResult LinkDialog::result() const
{
    return {_text->text(), _url->text()};
}

// Reads the theme at each paint, unlike the palette.
void LinkDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ui_kit::appColor().theme().dialogBackground);
}

LinkDialog *LinkDialog::ask(QWidget *context, const LinkDialogOptions &options, Done done)
{
    auto *dialog = new LinkDialog(options, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs for both outcomes, while the dialog still exists: deletion on close waits for the event
    // loop. An empty done is allowed.
    connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        if (done)
            done(code == QDialog::Accepted ? std::optional<LinkDialogResult>(dialog->result()) : std::nullopt);
    });
    dialog->open();
    // The caller must not keep this pointer past closing, when the dialog deletes itself.
    return dialog;
}

} // namespace editor
