#include "app/widgets/dialog/mobile_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

const QString kDeleteTitle = QStringLiteral("确认删除");
const QString kCancel = QStringLiteral("取消");
const QString kDelete = QStringLiteral("删除");
const QString kOk = QStringLiteral("确定");

// A text field outlined in every state: the outline colour normally, the
// primary colour while focused, the error colour while a message shows.
class OutlinedField final : public QLineEdit
{
public:
    OutlinedField(const InputDecoration &decoration, const DesktopLayoutTokens &tokens, QWidget *parent)
        : QLineEdit(parent), _radius(decoration.radius), _outline(tokens.line(0.38)), _focused(tokens.primaryColor()),
          _error(tokens.errorColor())
    {
        setFrame(false);
        setPlaceholderText(decoration.hintText);
        const QMargins pad = decoration.contentPadding;
        setTextMargins(pad.left(), pad.top(), pad.right(), pad.bottom());
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, tokens.textColor());
        palette.setColor(QPalette::PlaceholderText, tokens.faintColor());
        setPalette(palette);
        setAttribute(Qt::WA_MacShowFocusRect, false);
    }

    void setError(bool error)
    {
        _hasError = error;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const double width = focused ? 2 : 1;
        const QColor colour = _hasError ? _error : focused ? _focused : _outline;
        QPainterPath shape;
        const double inset = width / 2;
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _radius, _radius);
        p.strokePath(shape, QPen(colour, width));
    }

private:
    int _radius;
    QColor _outline;
    QColor _focused;
    QColor _error;
    bool _hasError = false;
};

QLabel *plainText(const QString &text, const TextStyle &style)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    return label;
}

} // namespace

DesktopDialogHost *MobileDialog::createDeleteConfirmHost(QWidget *context, const QString &message, const QString &title)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *remove = new StyledPushButton(kDelete, DialogStyles::dangerButtonStyle(tokens));
    auto *dialog = new MobileAlertDialog(title.isEmpty() ? kDeleteTitle : title, plainText(message, style.body),
                                         {cancel, remove}, style);
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    QObject::connect(remove, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<std::optional<bool>> MobileDialog::showDeleteConfirm(QWidget *context, QString message, QString title)
{
    const auto result = co_await showDesktopDialog(createDeleteConfirmHost(context, message, title));
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

DesktopDialogHost *MobileDialog::createTextInputHost(QWidget *context, const QString &hintText, const QString &title,
                                                     Validator validator, const std::optional<QString> &initialValue)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::xs);
    auto *field = new OutlinedField(DialogStyles::inputDecoration(hintText), tokens, form);
    // Read by its hint, the only text beside it.
    field->setAccessibleName(hintText.isEmpty() ? title : hintText);
    field->setText(initialValue.value_or(QString()));
    field->setFont(style.body.font);
    field->setMinimumHeight(DesktopLayoutTokens::Control::field);
    column->addWidget(field);
    TextStyle errorStyle = style.body;
    errorStyle.color = tokens.errorColor();
    errorStyle.font.setPixelSize(DesktopLayoutTokens::current().fontPx(12));
    auto *error = plainText(QString(), errorStyle);
    error->setObjectName(QStringLiteral("fieldError"));
    error->hide();
    column->addWidget(error);

    auto *cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *ok = new StyledPushButton(kOk, DialogStyles::primaryButtonStyle(tokens));
    auto *dialog = new MobileAlertDialog(title, form, {cancel, ok}, style);
    auto *host = new DesktopDialogHost(context, dialog, true);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    // Nothing is returned until the input passes; the message stays under the
    // field until the next try.
    const auto submit = [host, field, error, validator] {
        const QString text = field->text();
        const std::optional<QString> message = validator ? validator(text) : std::nullopt;
        field->setError(message.has_value());
        error->setVisible(message.has_value());
        error->setText(message.value_or(QString()));
        if (!message)
            host->closeWith(text.trimmed());
    };
    QObject::connect(ok, &QPushButton::clicked, host, submit);
    QObject::connect(field, &QLineEdit::returnPressed, host, submit);
    field->setFocus();
    return host;
}

QCoro::Task<std::optional<QString>> MobileDialog::showTextInput(QWidget *context, QString hintText, QString title,
                                                                Validator validator,
                                                                std::optional<QString> initialValue)
{
    DesktopDialogHost *host = createTextInputHost(context, hintText, title, std::move(validator), initialValue);
    const auto result = co_await showDesktopDialog(host);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
