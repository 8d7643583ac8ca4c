#include "app/view/mobile/devices/mobile_name_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/widgets/mobile_field_frame.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kFieldName = QStringLiteral("mobileNameField");

} // namespace

DesktopDialogHost *MobileNameDialog::createHost(QWidget *context, Options options)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *label = new MobileText(options.label, MobileKitStyle::font(12), &MobileKitStyle::primary);
    column->addWidget(label);
    auto *edit = new QLineEdit(options.initialText);
    edit->setObjectName(kFieldName);
    edit->setFrame(false);
    edit->setPlaceholderText(options.hint);
    edit->setAccessibleName(options.label);
    edit->setFont(MobileKitStyle::font(15));
    if (options.sentences)
        edit->setInputMethodHints(Qt::ImhPreferUppercase);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, tokens.textColor());
    palette.setColor(QPalette::PlaceholderText, tokens.faintColor());
    edit->setPalette(palette);
    // The field's outline with the icon in front, drawn around a frameless edit.
    auto *box = new MobileFieldFrame(edit, QMargins(40, 4, 12, 4),
                                     {.radius = 8,
                                      .fill = std::nullopt,
                                      .outline = MobileRole(&MobileKitStyle::onSurfaceVariant, 0.5),
                                      .outlineInset = 0,
                                      .icon = options.icon,
                                      .iconBox = QRectF(8, 0, 28, 0),
                                      .iconColour = &MobileKitStyle::onSurfaceVariant,
                                      .focusedIconColour = &MobileKitStyle::onSurfaceVariant});
    box->setMinimumHeight(48);
    column->addWidget(box);

    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    cancel->setAccessibleName(kCancel);
    auto *ok = new StyledPushButton(options.busy ? QString() : options.confirmText,
                                    DialogStyles::primaryButtonStyle(tokens));
    ok->setAccessibleName(options.confirmText);
    if (options.busy) {
        ok->setMinimumWidth(64);
        auto *spin = new QHBoxLayout(ok);
        spin->setContentsMargins(0, 0, 0, 0);
        spin->addWidget(new MobileSpinner(16), 0, Qt::AlignCenter);
    }
    auto *dialog = new MobileAlertDialog(options.title, form, {cancel, ok}, style);
    dialog->setMinimumWidth(300);
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    const auto submit = [host, edit, accept = options.accept] {
        const QString text = edit->text().trimmed();
        if (!accept || accept(text))
            host->closeWith(text);
    };
    QObject::connect(ok, &QPushButton::clicked, host, submit);
    QObject::connect(edit, &QLineEdit::returnPressed, host, submit);
    QPointer<QLineEdit> focus(edit);
    QTimer::singleShot(0, edit, [focus] {
        if (focus) {
            focus->setFocus();
            focus->selectAll();
        }
    });
    return host;
}

QCoro::Task<std::optional<QString>> MobileNameDialog::show(QWidget *context, Options options)
{
    const auto result = co_await showDesktopDialog(createHost(context, std::move(options)));
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

QLineEdit *MobileNameDialog::field(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(kFieldName) : nullptr;
}

} // namespace tavrio
