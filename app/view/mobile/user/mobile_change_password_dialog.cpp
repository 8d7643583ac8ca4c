#include "app/view/mobile/user/mobile_change_password_dialog.h"

#include "app/service/user/account_field_rules.h"
#include "app/service/user/account_flows.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"
#include "app/view/mobile/user/kit/mobile_busy_button.h"
#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/user/kit/mobile_tinted_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The full-width outlined "取消".
class OutlinedButton final : public DesktopPressable
{
public:
    explicit OutlinedButton(const QString &text) : DesktopPressable(text)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(50);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        if (controlState().hovered || controlState().pressed)
            p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.08));
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 2 : 1));
        p.drawPath(box);
        p.setFont(MobileKitStyle::font(16, QFont::Medium));
        p.setPen(k.primary);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The lock in a tinted circle at the top of step 1.
class LockBadge final : public QWidget
{
public:
    LockBadge() { setFixedSize(80, 80); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MobileKitStyle::withOpacity(k.primary, 0.12));
        p.drawEllipse(QRectF(rect()));
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("lock"), 48, k.primary);
    }
};

MobileText *centred(MobileText *text)
{
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

MobileText *fieldError()
{
    auto *error = new MobileText(QString(), MobileKitStyle::font(12), &MobileKitStyle::error, 2);
    error->hide();
    return error;
}

} // namespace

MobileChangePasswordDialog::MobileChangePasswordDialog(QWidget *context, QWidget *parent)
    : QWidget(parent), _context(context)
{
    setObjectName(QStringLiteral("mobileChangePasswordDialog"));
    setAccessibleName(kTitle);
    if (auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager()) {
        if (session->signedInUser())
            _email = session->signedInUser()->email;
    }
    // As tall as the first step needs; the host keeps it within the window.
    setFixedSize(400, 580);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    auto *header = new QGridLayout;
    header->setContentsMargins(8, 0, 8, 0);
    _back = new MobileIconButton(QStringLiteral("arrow_back"), kBack);
    _close = new MobileIconButton(QStringLiteral("close"), kClose);
    auto *title = centred(
        new MobileText(kTitle, MobileKitStyle::font(18, QFont::DemiBold), &MobileKitStyle::onSurface));
    header->addWidget(title, 0, 0, 1, 3, Qt::AlignCenter);
    header->addWidget(_back, 0, 0, Qt::AlignLeft);
    header->addWidget(_close, 0, 2, Qt::AlignRight);
    header->setColumnStretch(1, 1);
    column->addLayout(header);

    _steps = new QStackedWidget;
    _steps->addWidget(buildStepOne());
    _steps->addWidget(buildStepTwo());
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(_steps);
    _steps->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(_back, &QAbstractButton::clicked, this, [this] { setStep(1); });
    connect(_close, &QAbstractButton::clicked, this, &MobileChangePasswordDialog::closeRequested);
    connect(static_cast<QAbstractButton *>(_cancel), &QAbstractButton::clicked, this,
            &MobileChangePasswordDialog::closeRequested);
    connect(_send, &QAbstractButton::clicked, this, [this] { sendVerificationCode(); });
    connect(_confirm, &QAbstractButton::clicked, this, [this] { resetPassword(); });
    setStep(1);
}

QWidget *MobileChangePasswordDialog::buildStepOne()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(20, 12, 20, 20);
    v->setSpacing(0);
    v->addWidget(new LockBadge, 0, Qt::AlignHCenter);
    v->addSpacing(16);
    v->addWidget(
        centred(new MobileText(kSendHeading, MobileKitStyle::font(20, QFont::DemiBold), &MobileKitStyle::onSurface)));
    v->addSpacing(8);
    v->addWidget(
        centred(new MobileText(kSendLead, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.7))));
    v->addSpacing(4);
    v->addWidget(centred(new MobileText(_email.value_or(QString()), MobileKitStyle::font(15, QFont::DemiBold),
                                        &MobileKitStyle::primary)));
    v->addSpacing(16);
    v->addWidget(new MobileTintedBox(QStringLiteral("info"), kSendNotice));
    v->addSpacing(20);
    _send = new MobileBusyButton(kSend, 50);
    v->addWidget(_send);
    v->addSpacing(12);
    _cancel = new OutlinedButton(kCancel);
    v->addWidget(_cancel);
    v->addStretch(1);
    return page;
}

QWidget *MobileChangePasswordDialog::buildStepTwo()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(20, 12, 20, 20);
    v->setSpacing(0);
    v->addWidget(new MobileText(kResetHeading, MobileKitStyle::font(20, QFont::DemiBold), &MobileKitStyle::onSurface));
    v->addSpacing(8);
    v->addWidget(new MobileText(kSentTo + _email.value_or(QString()), MobileKitStyle::font(14),
                                MobileRole(&MobileKitStyle::onSurface, 0.7), 2));
    v->addSpacing(20);
    v->addWidget(MobileAccountScaffold::label(kCode));
    v->addSpacing(8);
    _code = new MobileAccountField({kCode, kCodeHint, QStringLiteral("key")});
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    v->addWidget(_code);
    _codeError = fieldError();
    v->addWidget(_codeError);
    v->addSpacing(16);
    v->addWidget(MobileAccountScaffold::label(kPassword));
    v->addSpacing(8);
    _password = new MobileAccountField({kPassword, kPasswordHint, QStringLiteral("lock"), true});
    v->addWidget(_password);
    _passwordError = fieldError();
    v->addWidget(_passwordError);
    v->addSpacing(16);
    v->addWidget(new MobileTintedBox(QStringLiteral("info"), kPasswordAdvice));
    v->addSpacing(20);
    _confirm = new MobileBusyButton(kConfirm, 50);
    v->addWidget(_confirm);
    v->addStretch(1);
    connect(_password, &QLineEdit::returnPressed, this, [this] { resetPassword(); });
    return page;
}

void MobileChangePasswordDialog::setStep(int step)
{
    _step = step;
    _steps->setCurrentIndex(step - 1);
    _back->setVisible(step == 2);
    if (step == 2)
        _code->setFocus();
}

void MobileChangePasswordDialog::setLoading(bool loading)
{
    _loading = loading;
    _send->setBusy(loading);
    _confirm->setBusy(loading);
}

bool MobileChangePasswordDialog::validate()
{
    const auto code = AccountFieldRules::validateCode(_code->text());
    const auto password = AccountFieldRules::validatePassword(_password->text());
    _codeError->setText(code.value_or(QString()));
    _codeError->setVisible(code.has_value());
    _passwordError->setText(password.value_or(QString()));
    _passwordError->setVisible(password.has_value());
    return !code && !password;
}

QCoro::Task<void> MobileChangePasswordDialog::sendVerificationCode()
{
    if (_loading)
        co_return;
    if (!_email || _email->isEmpty()) {
        MobileAccountRoutes::showToast(_context, kNoEmail);
        co_return;
    }
    QPointer<MobileChangePasswordDialog> self(this);
    QPointer<QWidget> context(_context);
    setLoading(true);
    const AccountOutcome outcome = co_await AccountFlows::instance().startPasswordReset(kMobilePasswordChangeRules,
                                                                                        *_email);
    MobileAccountRoutes::showToasts(context, outcome);
    if (!self)
        co_return;
    if (outcome.ok)
        setStep(2);
    setLoading(false);
}

QCoro::Task<void> MobileChangePasswordDialog::resetPassword()
{
    if (_loading || !validate())
        co_return;
    QPointer<MobileChangePasswordDialog> self(this);
    QPointer<QWidget> context(_context);
    setLoading(true);
    // The code loses its surrounding blanks; the password is sent as it passed the checks.
    const AccountOutcome outcome = co_await AccountFlows::instance().resetPassword(kChangePasswordRules, _email,
                                                                                   _code->text(), _password->text());
    MobileAccountRoutes::showToasts(context, outcome);
    if (!self)
        co_return;
    setLoading(false);
    if (outcome.ok)
        Q_EMIT closeRequested();
}

DesktopDialogHost *MobileChangePasswordDialog::createHost(QWidget *context)
{
    auto *dialog = new MobileChangePasswordDialog(context);
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog, &MobileChangePasswordDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

void MobileChangePasswordDialog::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.fillPath(box, k.surface);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
