#include "app/view/mobile/user/mobile_user_confirm_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The confirming button: the error colour with white text.
class DangerButton final : public DesktopPressable
{
public:
    explicit DangerButton(const QString &text) : DesktopPressable(text)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
        setMinimumWidth(QFontMetrics(MobileKitStyle::font(14, QFont::DemiBold)).horizontalAdvance(text) + 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 20, 20);
        const ControlState state = controlState();
        p.fillPath(box, state.pressed ? k.error.darker(115) : state.hovered ? k.error.lighter(108) : k.error);
        if (hasKeyboardFocus()) {
            p.setPen(QPen(k.onSurface, 2));
            p.drawPath(box);
        }
        p.setFont(MobileKitStyle::font(14, QFont::DemiBold));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

MobileUserConfirmDialog::MobileUserConfirmDialog(const QString &text, const QString &confirm, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileUserConfirmDialog"));
    setAccessibleName(kTitle);
    setFixedWidth(320);
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new MobileIconBox({QStringLiteral("warning_amber"), MobileRole(&MobileKitStyle::orange),
                                       MobileRole(&MobileKitStyle::orange, 0.15), 40, 22}));
    head->addWidget(new MobileText(kTitle, MobileKitStyle::font(18, QFont::DemiBold), &MobileKitStyle::onSurface), 1);
    column->addLayout(head);
    column->addSpacing(16);
    column->addWidget(new MobileText(text, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurface, 0.75), 0));
    column->addSpacing(24);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    _cancel = new StyledPushButton(kCancel, DialogStyles::secondaryButtonStyle(tokens));
    _confirm = new DangerButton(confirm);
    _cancel->setAccessibleName(kCancel);
    _confirm->setAccessibleName(confirm);
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);
    column->addLayout(actions);
}

DesktopDialogHost *MobileUserConfirmDialog::createHost(QWidget *context, const QString &text, const QString &confirm)
{
    auto *dialog = new MobileUserConfirmDialog(text, confirm);
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog->_cancel, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(dialog->_confirm, &QAbstractButton::clicked, host, [host] { host->closeWith(true); });
    return host;
}

void MobileUserConfirmDialog::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(box, k.surface);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
