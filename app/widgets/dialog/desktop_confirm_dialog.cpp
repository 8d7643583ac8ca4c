#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include "app/theme/desktop_layout_tokens.h"

#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLabel>
#include <QPushButton>

namespace tavrio {

namespace {

QPushButton *button(const QString &text, const char *variant)
{
    auto *b = new QPushButton(text);
    // The application style draws it from the token button styles.
    b->setProperty("tavrioVariant", QString::fromLatin1(variant));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    return b;
}

void applyBody(QWidget *label, const DesktopDialogStyle &style)
{
    label->setFont(style.body.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.body.color);
    label->setPalette(palette);
}

QLabel *messageLabel(const QString &message, const DesktopDialogStyle &style)
{
    auto *label = new QLabel(message);
    label->setWordWrap(true);
    applyBody(label, style);
    return label;
}

DesktopDialogFrameOptions frameOptions(const DesktopConfirmDialog::Options &o, QPushButton *cancel,
                                       QPushButton *confirm)
{
    DesktopDialogFrameOptions f;
    f.title = o.title;
    f.icon = o.icon;
    f.width = o.width;
    f.actions = {cancel, confirm};
    return f;
}

DesktopDialogStyle resolved(const std::optional<DesktopDialogStyle> &style)
{
    return style.value_or(DesktopDialogStyle::fromTokens(DesktopLayoutTokens::current()));
}

} // namespace

DesktopConfirmDialog::Parts DesktopConfirmDialog::makeParts(const Options &options, const DesktopDialogStyle &style)
{
    return {messageLabel(options.message, style), button(options.cancelText, "text"),
            button(options.confirmText, options.plain    ? "text"
                                        : options.danger ? "danger"
                                                         : "filled")};
}

DesktopConfirmDialog::DesktopConfirmDialog(Options options, QWidget *parent, std::optional<DesktopDialogStyle> style)
    : DesktopConfirmDialog(options, makeParts(options, resolved(style)), parent, resolved(style))
{
}

DesktopConfirmDialog::DesktopConfirmDialog(const Options &options, Parts parts, QWidget *parent,
                                           const DesktopDialogStyle &style)
    : DesktopDialogFrame(parts.message, frameOptions(options, parts.cancel, parts.confirm), parent, style),
      _message(parts.message), _confirm(parts.confirm), _cancel(parts.cancel)
{
    connect(_cancel, &QPushButton::clicked, this, [this] { Q_EMIT answered(false); });
    connect(_confirm, &QPushButton::clicked, this, [this] { Q_EMIT answered(true); });
}

void DesktopConfirmDialog::restyled()
{
    applyBody(_message, dialogStyle());
}

DesktopDialogHost *DesktopConfirmDialog::createHost(QWidget *context, Options options)
{
    auto *dialog = new DesktopConfirmDialog(std::move(options));
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog, &DesktopConfirmDialog::answered, host, [host](bool confirmed) { host->closeWith(confirmed); });
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<std::optional<bool>> DesktopConfirmDialog::show(QWidget *context, QString title, QString message,
                                                            QString confirmText, QString cancelText, bool danger,
                                                            QString icon)
{
    return show(context, Options{std::move(title), std::move(message), std::move(confirmText), std::move(cancelText),
                                 danger, std::move(icon)});
}

QCoro::Task<std::optional<bool>> DesktopConfirmDialog::show(QWidget *context, Options options)
{
    QPointer<DesktopDialogHost> host = createHost(context, std::move(options));
    const auto result = co_await showDesktopDialog(host);
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tavrio
