/*
 * Lays out a card that shows a space key as a QR code, in one of two arrangements picked by the
 * constructor's revealed flag: a warning with a reveal button, or the code itself. A press on
 * reveal only runs the caller's action, so the owner has to construct a new card with the flag set
 * to get the code on screen.
 */
#include "app/view/mobile/space/key/mobile_key_qr_card.h"

#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/qr/qr_code_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileKeyQrCard::MobileKeyQrCard(const QString &key, bool revealed, Actions actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileKeyQrCard"));
    setAccessibleName(kLabel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 12, 18);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new MobileIconBox({QStringLiteral("qr_code_2"), std::nullopt, std::nullopt, 32, 18}));
    head->addWidget(new MobileText(kLabel, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant), 1);
    auto *copy = new MobileIconButton(QStringLiteral("content_copy"), kCopyKey);
    // The slot holds its own copy of the callback, and an empty one makes the press do nothing.
    connect(copy, &QAbstractButton::clicked, this, [f = actions.copy] {
        if (f)
            f();
    });
    _copy = copy;
    head->addWidget(copy);
    column->addLayout(head);
    // Returns before a QrCodeWidget exists, so a covered card draws nothing from the key and
    // code() stays null. On a revealed card it is revealButton() that is null.
    if (!revealed) {
        auto *warning = new MobileText(kWarning, MobileKitStyle::font(13), &MobileKitStyle::error, 0);
        warning->setAccessibleName(kWarning);
        column->addWidget(warning);
        auto *reveal = new MobileFilledButton(kReveal);
        reveal->setLeadingIcon(QStringLiteral("visibility"));
        reveal->setAccessibleName(kReveal);
        connect(reveal, &QAbstractButton::clicked, this, [f = actions.reveal] {
            if (f)
                f();
        });
        _reveal = reveal;
        column->addWidget(reveal, 0, Qt::AlignHCenter);
        return;
    }
    _code = new QrCodeWidget(200);
    _code->setFixedSize(200, 200);
    _code->setText(key);
    _code->setAccessibleName(kLabel);
    column->addWidget(_code, 0, Qt::AlignHCenter);
}

void MobileKeyQrCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel inward keeps the 1 pixel outline, which is centred on its path, inside the
    // widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, k.dark ? QColor(48, 48, 48, 150) : QColor(255, 255, 255, 180));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
