#include "app/view/mobile/space/key/mobile_key_info_card.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

QString MobileKeyInfoCard::mask(const QString &value)
{
    return QString(value.size(), QChar(0x2022));
}

MobileKeyInfoCard::MobileKeyInfoCard(const QString &icon, const QString &label, const QString &value,
                                     std::function<void()> copy, bool masked, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileKeyInfoCard"));
    setAccessibleName(label);
    const MobileKitStyle k = MobileKitStyle::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 12, 16);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new MobileIconBox({icon, std::nullopt, std::nullopt, 32, 18}));
    head->addWidget(new MobileText(label, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant), 1);
    if (copy) {
        auto *button = new MobileIconButton(QStringLiteral("content_copy"), kCopy);
        button->setAccessibleName(kCopy + label);
        connect(button, &QAbstractButton::clicked, this, [copy] { copy(); });
        _copy = button;
        head->addWidget(button);
    }
    column->addLayout(head);
    _value = new QLabel(masked ? mask(value) : value);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    _value->setFont(mono);
    _value->setWordWrap(true);
    _value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _value->setAccessibleName(label);
    QPalette palette = _value->palette();
    palette.setColor(QPalette::WindowText, k.onSurface);
    _value->setPalette(palette);
    // Long unbroken keys wrap anywhere.
    _value->setText(_value->text().split(QString()).join(QChar(0x200B)));
    column->addWidget(_value);
}

void MobileKeyInfoCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, k.dark ? QColor(48, 48, 48, 150) : QColor(255, 255, 255, 180));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio
