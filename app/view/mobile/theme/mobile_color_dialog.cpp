/*
 * Builds the dialog for editing one colour and hands back the result through a coroutine.
 * createHost() wires the parts: each text change goes through parseCode() to the preview, and the
 * save button and the Enter key share one submit step. A valid code closes the host with the
 * colour as a number, which show() awaits and turns back into an ArgbColor. An invalid code leaves
 * the dialog open with a message.
 */
#include "app/view/mobile/theme/mobile_color_dialog.h"

#include "app/service/theme/mobile_theme_presets.h"
#include "app/view/mobile/theme/mobile_snack_bar.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The 44 × 44 circle of the colour being edited.
class PreviewCircle final : public QWidget
{
public:
    explicit PreviewCircle(const ArgbColor &color) : _color(color)
    {
        setObjectName(QStringLiteral("colorPreview"));
        setFixedSize(44, 44);
    }
    void setColor(const ArgbColor &color)
    {
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(MobileKitStyle::current().outlineVariant, 1));
        p.setBrush(QColor::fromRgba(_color.argb()));
        // A 1 px pen is centred on the outline, so half a pixel of inset keeps the whole line
        // inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    ArgbColor _color;
};

} // namespace

// Surrounding blanks are allowed, but the "#" and exactly six hex digits are required: " #2f7ed8 "
// passes, while "2F7ED8" and "#2F7" give none.
std::optional<ArgbColor> MobileColorDialog::parseCode(const QString &text)
{
    // Static, so the pattern is built once although this runs on every edit.
    static const QRegularExpression code(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString trimmed = text.trimmed();
    if (!code.match(trimmed).hasMatch())
        return std::nullopt;
    return MobileThemePresets::parseHexColor(trimmed, ArgbColor());
}

DesktopDialogHost *MobileColorDialog::createHost(QWidget *context, const QString &label, const ArgbColor &current)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *preview = new PreviewCircle(current);
    column->addWidget(preview, 0, Qt::AlignHCenter);
    column->addWidget(new MobileText(QStringLiteral("HEX"), MobileKitStyle::font(12, QFont::DemiBold),
                                     &MobileKitStyle::onSurfaceVariant, 1));
    auto *field = new QLineEdit(current.hex());
    field->setObjectName(QStringLiteral("hexField"));
    field->setAccessibleName(QStringLiteral("HEX"));
    field->setPlaceholderText(QStringLiteral("#2F7ED8"));
    field->setMinimumHeight(40);
    field->setFont(MobileKitStyle::font(14));
    column->addWidget(field);
    // The circle follows every edit; an unfinished code shows the colour in use.
    QObject::connect(field, &QLineEdit::textChanged, preview,
                     [preview, current](const QString &text) { preview->setColor(parseCode(text).value_or(current)); });

    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *save = new StyledPushButton(kSave, DialogStyles::primaryButtonStyle(tokens));
    auto *dialog = new MobileAlertDialog(label, form, {cancel, save}, MobileAlertDialog::Style::fromTokens(tokens));
    dialog->setFixedWidth(300);
    // From here the host is the context of the button and Enter connections, so they end when it
    // is destroyed.
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    // Reads the field again when invoked, so it judges the text as it stands then and not the
    // colour in the preview.
    const auto submit = [host, field] {
        const auto color = parseCode(field->text());
        if (!color) {
            MobileSnackBar::show(host, kInvalid, kSnackMs);
            return;
        }
        // show() reads this value back as std::uint32_t, so both ends must keep the same type.
        host->closeWith(QVariant::fromValue(color->argb()));
    };
    QObject::connect(save, &QPushButton::clicked, host, submit);
    QObject::connect(field, &QLineEdit::returnPressed, host, submit);
    // Focus lands once the dialog is open.
    QMetaObject::invokeMethod(
        field,
        [field] {
        // The field is also the context of this queued call, so the call is dropped if the field
        // is destroyed first. Selecting all lets typing replace the old code.
        field->setFocus();
        field->selectAll();
        },
        Qt::QueuedConnection);
    return host;
}

// The label and colour are taken by value because a coroutine may outlive its caller's arguments;
// by-value parameters live in its frame across the wait.
QCoro::Task<std::optional<ArgbColor>> MobileColorDialog::show(QWidget *context, QString label, ArgbColor current)
{
    const auto result = co_await showDesktopDialog(createHost(context, label, current));
    // Ending without a value, as the cancel button does, is reported as no colour, so the caller
    // can keep the old one.
    if (!result)
        co_return std::nullopt;
    co_return ArgbColor::fromArgb(result->value<std::uint32_t>());
}

} // namespace tavrio
