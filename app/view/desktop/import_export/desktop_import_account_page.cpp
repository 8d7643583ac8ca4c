#include "app/view/desktop/import_export/desktop_import_account_page.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/import_export/import_box.h"
#include "app/view/desktop/import_export/import_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace tavrio {

namespace texts = import_texts;
using Space = DesktopLayoutTokens::Space;

namespace {

QIcon glyphIcon(const QString &glyph, const QColor &colour)
{
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(0, 0, 20, 20), glyph, 18, colour);
    return QIcon(pixmap);
}

// One of the two service-type cards.
class ChoiceCard final : public DesktopPressable
{
public:
    ChoiceCard(QString glyph, const QString &title, QString text)
        : DesktopPressable(title), _glyph(std::move(glyph)), _text(std::move(text))
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(72);
        setAccessibleDescription(_text);
    }
    QSize sizeHint() const override { return {200, 72}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        p.setBrush(on ? tokens.primarySoft(0.10) : (controlState().hovered ? tokens.neutralSurfaceHoverColor() : tokens.neutralSurfaceColor()));
        p.setPen(QPen(on || hasKeyboardFocus() ? tokens.primaryColor() : tokens.neutralLineColor(0.12), on ? 1.5 : 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        const QColor accent = on ? tokens.primaryColor() : tokens.neutralMutedColor();
        desktop_kit::drawGlyph(p, QRectF(14, height() / 2.0 - 12, 24, 24), _glyph, 22, accent);
        p.setFont(tokens.font(14, QFont::DemiBold));
        p.setPen(on ? tokens.primaryColor() : tokens.neutralTextColor());
        p.drawText(QRectF(48, height() / 2.0 - 20, width() - 56, 20), Qt::AlignLeft | Qt::AlignVCenter, text());
        p.setFont(tokens.font(12));
        p.setPen(tokens.neutralMutedColor());
        p.drawText(QRectF(48, height() / 2.0 + 1, width() - 56, 18), Qt::AlignLeft | Qt::AlignVCenter, _text);
    }

private:
    QString _glyph;
    QString _text;
};

QLineEdit *field(const QString &glyph, const QString &hint, const QString &name)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(name);
    edit->setMinimumHeight(36);
    edit->setFont(tokens.font(13));
    // The icon is drawn as a small button of the field's: read with the field's name.
    edit->addAction(glyphIcon(glyph, tokens.neutralMutedColor()), QLineEdit::LeadingPosition)->setText(name);
    return edit;
}

} // namespace

DesktopImportAccountPage::DesktopImportAccountPage(std::optional<ImportAccount> account, QWidget *parent)
    : QWidget(parent), _controller(new DesktopImportAccountController(std::move(account), this))
{
    setObjectName(QStringLiteral("desktopImportAccountPage"));
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::md);
    const auto label = [&](const QString &text) {
        column->addWidget(importLabel(text, 13, QFont::DemiBold, tokens.neutralTextColor()));
    };
    label(texts::kServiceType);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(Space::lg);
    _officialCard = new ChoiceCard(QStringLiteral("verified"), texts::kOfficial, texts::kOfficialText);
    _privateCard = new ChoiceCard(QStringLiteral("cloud"), texts::kPrivate, texts::kPrivateText);
    cards->addWidget(_officialCard, 1);
    cards->addWidget(_privateCard, 1);
    column->addLayout(cards);
    column->addSpacing(Space::sm);
    label(texts::kServerAddress);
    _server = field(QStringLiteral("dns"), texts::kEnterServer, texts::kServerAddress);
    column->addWidget(_server);
    label(texts::kAccountName);
    _username = field(QStringLiteral("person"), texts::kEnterAccount, texts::kAccountName);
    column->addWidget(_username);
    label(texts::kPassword);
    _password = field(QStringLiteral("lock"), texts::kEnterPassword, texts::kPassword);
    _eye = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
    column->addWidget(_password);

    _cancel = new StyledPushButton(texts::kCancel, tokens.secondaryButtonStyle());
    _save = new StyledPushButton(_controller->saveButtonText(), tokens.primaryButtonStyle());
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::lg);
    row->addWidget(_cancel, 1);
    row->addWidget(_save, 1);
    buttons->setMinimumWidth(464);

    DesktopDialogFrameOptions options;
    options.title = _controller->title();
    options.width = 500;
    options.actions = {buttons};
    options.onClose = [this] { _controller->cancel(); };
    auto *frame = new DesktopDialogFrame(body, options);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(_officialCard, &QAbstractButton::clicked, this, [this] { _controller->setServiceType(true); });
    connect(_privateCard, &QAbstractButton::clicked, this, [this] { _controller->setServiceType(false); });
    connect(_server, &QLineEdit::textEdited, this, [this](const QString &t) { _controller->server = t; });
    connect(_username, &QLineEdit::textEdited, this, [this](const QString &t) { _controller->username = t; });
    connect(_password, &QLineEdit::textEdited, this, [this](const QString &t) { _controller->password = t; });
    connect(_server, &QLineEdit::returnPressed, _username, [this] { _username->setFocus(); });
    connect(_username, &QLineEdit::returnPressed, _password, [this] { _password->setFocus(); });
    connect(_password, &QLineEdit::returnPressed, this, [this] { _controller->save(); });
    connect(_eye, &QAction::triggered, this, [this] { _controller->togglePasswordVisibility(); });
    connect(_save, &QPushButton::clicked, this, [this] { _controller->save(); });
    connect(_cancel, &QPushButton::clicked, this, [this] { _controller->cancel(); });
    connect(_controller, &DesktopImportAccountController::changed, this, &DesktopImportAccountPage::refresh);
    connect(_controller, &DesktopImportAccountController::toastRequested, this,
            [this](const QString &message) { Toast::show(this, message); });
    connect(_controller, &DesktopImportAccountController::focusRequested, this,
            [this](DesktopImportAccountController::Field f) {
                QLineEdit *target = f == DesktopImportAccountController::Field::server ? _server
                    : f == DesktopImportAccountController::Field::username             ? _username
                                                                                       : _password;
                target->setFocus(Qt::OtherFocusReason);
            });
    connect(_controller, &DesktopImportAccountController::closeRequested, this, &DesktopImportAccountPage::finished);
    _username->setText(_controller->username);
    _password->setText(_controller->password);
    refresh();
}

void DesktopImportAccountPage::refresh()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const bool official = _controller->isOfficial();
    _officialCard->setChecked(official);
    _privateCard->setChecked(!official);
    if (_server->text() != _controller->server)
        _server->setText(_controller->server);
    _server->setEnabled(!official);
    _server->setPlaceholderText(official ? ImportAccount::officialServer() : texts::kEnterServer);
    const bool shown = _controller->showPassword();
    _password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    _eye->setIcon(glyphIcon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), tokens.neutralMutedColor()));
    _eye->setText(shown ? texts::kHidePassword : texts::kShowPassword);
    _eye->setToolTip(_eye->text());
    const bool saving = _controller->isSaving();
    _save->setEnabled(!saving);
    _cancel->setEnabled(!saving);
    _save->setText(saving ? QStringLiteral("…") : _controller->saveButtonText());
    _save->setAccessibleName(_controller->saveButtonText());
    _cancel->setAccessibleName(texts::kCancel);
}

QCoro::Task<std::optional<bool>> DesktopImportAccountPage::show(QWidget *context, std::optional<ImportAccount> account)
{
    auto *page = new DesktopImportAccountPage(std::move(account));
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, page);
    connect(page, &DesktopImportAccountPage::finished, host, [host](bool saved) {
        if (!host)
            return;
        if (saved)
            host->closeWith(true);
        else
            host->dismiss();
    });
    const auto result = co_await showDesktopDialog(host);
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->toBool();
}

} // namespace tavrio
