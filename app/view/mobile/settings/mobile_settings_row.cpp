/*
 * Lays out a settings row once in its constructor; afterwards only the subtitle and the trailing
 * control can be replaced. Whether a tap action was given is stored in _tappable, and that one
 * flag decides the click connection, the focus policy, the tint and the mouse handling, so these
 * stay in agreement.
 */
#include "app/view/mobile/settings/mobile_settings_row.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

MobileSettingsRow::MobileSettingsRow(Options options, QWidget *parent)
    : DesktopPressable(options.title, parent), _tappable(bool(options.onTap))
{
    const MobileKitStyle k = MobileKitStyle::current();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A widget in below takes precedence: the row grows to at least 72 and trailing is not looked
    // at, so callers give one or the other.
    const bool slider = options.below != nullptr;
    setMinimumHeight(slider ? 72 : 54);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 9, 10, slider ? 8 : 9);
    outer->setSpacing(6);
    _row = new QHBoxLayout;
    _row->setSpacing(0);
    _row->addWidget(new MobileIconBox({options.icon, k.primary, k.primaryContainer, 34, 18}), 0, Qt::AlignVCenter);
    _row->addSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new MobileText(options.title, MobileKitStyle::font(14, QFont::DemiBold), k.onSurface, 1));
    _subtitle = new MobileText(options.subtitle, MobileKitStyle::font(12), k.onSurfaceVariant, 2);
    _subtitle->setObjectName(QStringLiteral("settingsRowSubtitle"));
    texts->addWidget(_subtitle);
    // The stretch of 1 hands all spare width to the texts, which pushes the trailing control to
    // the right edge.
    _row->addLayout(texts, 1);
    _row->addSpacing(8);
    outer->addLayout(_row);
    // setTrailing appends to _row, so it has to run after the icon and the texts are in place.
    if (slider)
        outer->addWidget(options.below);
    else
        setTrailing(options.trailing ? options.trailing
                                     : new MobileIconBox({QStringLiteral("chevron_right"), k.onSurfaceVariant,
                                                          Qt::transparent, 20, 20}));
    // The lambda holds its own copy of the action, because options is gone once the constructor
    // returns. An inert row leaves the Tab order instead.
    if (_tappable)
        connect(this, &QAbstractButton::clicked, this, [tap = options.onTap] { tap(); });
    else
        setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(options.subtitle);
}

void MobileSettingsRow::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    setAccessibleDescription(subtitle);
}

void MobileSettingsRow::setTrailing(QWidget *trailing)
{
    // Without this check, passing the current control again would schedule it for deletion and
    // then put it back.
    if (_trailing == trailing)
        return;
    if (_trailing) {
        // removeWidget only takes the control out of the layout; it would stay visible as a child
        // until its deletion, hence the hide. deleteLater lets the swap happen even inside one of
        // the old control's own signals.
        _row->removeWidget(_trailing);
        _trailing->hide();
        _trailing->deleteLater();
    }
    _trailing = trailing;
    // Null is allowed and leaves the slot empty.
    if (trailing)
        _row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void MobileSettingsRow::paintEvent(QPaintEvent *)
{
    if (!_tappable)
        return;
    const ControlState state = controlState();
    if (!state.interacting())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    // The tint is 10% of the text colour while pressed and 5% for other interaction; at rest
    // nothing is painted.
    p.fillPath(path, MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, state.pressed ? 0.10 : 0.05));
}

void MobileSettingsRow::mousePressEvent(QMouseEvent *event)
{
    // An ignored event goes on to the parent widget, so a press on an inert row reaches whatever
    // lies behind it.
    if (!_tappable) {
        event->ignore();
        return;
    }
    DesktopPressable::mousePressEvent(event);
}

void MobileSettingsRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_tappable) {
        event->ignore();
        return;
    }
    DesktopPressable::mouseReleaseEvent(event);
}

} // namespace tavrio
