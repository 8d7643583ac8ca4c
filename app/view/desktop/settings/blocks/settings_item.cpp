#include "app/view/desktop/settings/blocks/settings_item.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_icon_tile.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

using namespace settings_paint;
using Space = DesktopLayoutTokens::Space;

SettingsItem::SettingsItem(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Space::xl, Space::lg, Space::xl, Space::lg);
    row->setSpacing(Space::lg);
    _tile = new SettingsIconTile(_options.icon, 34, _options.accentColor, this);
    row->addWidget(_tile, 0, Qt::AlignVCenter);
    _texts = new SettingsTextPair({_options.title, _options.description}, this);
    row->addWidget(_texts, 1);
    row->addSpacing(Space::xs);

    _trailingBox = new QWidget(this);
    _trailingBox->setMinimumWidth(kTrailingMinWidth);
    _trailingBox->setMaximumWidth(qMax(kTrailingMinWidth, _options.trailingMaxWidth));
    _trailingBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *box = new QHBoxLayout(_trailingBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch(1);
    if (QWidget *trailing = _options.trailing) {
        box->addWidget(trailing, 0, Qt::AlignVCenter);
        // The control is known to assistive tools by its row's title.
        if (trailing->accessibleName().isEmpty())
            trailing->setAccessibleName(_options.title);
        for (QWidget *inner : trailing->findChildren<QWidget *>()) {
            if (inner->focusPolicy() != Qt::NoFocus && inner->accessibleName().isEmpty())
                inner->setAccessibleName(_options.title);
        }
    }
    row->addWidget(_trailingBox, 0, Qt::AlignVCenter);

    _animation = new QVariantAnimation(this);
    _animation->setDuration(kHoverMs);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _progress = value.toDouble();
        _tile->setEmphasis(_progress);
        update();
    });
    setAccessibleName(_options.title);
    setAccessibleDescription(_options.description);
}

void SettingsItem::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void SettingsItem::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void SettingsItem::setHovered(bool hovered)
{
    if (hovered == _hovered)
        return;
    _hovered = hovered;
    _animation->stop();
    _animation->setStartValue(_progress);
    _animation->setEndValue(hovered ? 1.0 : 0.0);
    _animation->start();
}

void SettingsItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &t = tokens();
    const QColor accent = accentOr(_options.accentColor);
    const QColor fill = blend(t.neutralSurfaceRaisedColor(), blend(t.neutralSurfaceRaisedColor(), accent, 0.04),
                              _progress);
    const QColor outline = blend(t.neutralLineColor(0.08), alpha(accent, 0.42), _progress);
    roundedBox(p, rect(), DesktopLayoutTokens::Radius::lg, fill, outline);
}

} // namespace tavrio
