#include "app/view/desktop/settings/appearance/widgets/background_image_history_item.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using namespace settings_paint;

BackgroundImageHistoryItem::BackgroundImageHistoryItem(QString path, bool selected, QWidget *parent)
    : DesktopPressable(QFileInfo(path).fileName(), parent), _path(std::move(path)), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Only a thumbnail is decoded, never the whole picture.
    QImageReader reader(_path);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(280, 280, Qt::KeepAspectRatioByExpanding));
    _image = reader.read();
    _remove = new ChromeIconButton(QStringLiteral("close"), 14, tokens().titlebarIconButtonStyle(), this);
    _remove->setToolTip(kRemove);
    _remove->setAccessibleLabel(kRemove);
    _remove->move(6, 6);
    _remove->hide();
    connect(_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(_path); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (exists())
            Q_EMIT tapped(_path);
    });
}

bool BackgroundImageHistoryItem::exists() const
{
    return QFileInfo::exists(_path);
}

QWidget *BackgroundImageHistoryItem::removeMark() const
{
    return _remove;
}

void BackgroundImageHistoryItem::showRemoveMark(bool shown)
{
    _remove->setVisible(shown && exists());
}

void BackgroundImageHistoryItem::enterEvent(QEnterEvent *event)
{
    showRemoveMark(true);
    DesktopPressable::enterEvent(event);
}

void BackgroundImageHistoryItem::leaveEvent(QEvent *event)
{
    showRemoveMark(false);
    DesktopPressable::leaveEvent(event);
}

void BackgroundImageHistoryItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto &t = tokens();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, t.neutralSurfaceSoftColor());
    if (exists() && !_image.isNull()) {
        const QSize cover = _image.size().scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - cover.width() / 2.0, box.center().y() - cover.height() / 2.0,
                            cover.width(), cover.height());
        p.drawImage(target, _image);
    } else {
        desktop_kit::drawGlyph(p, box, QStringLiteral("broken_image"), 28, t.neutralFaintColor());
    }
    p.restore();
    const ControlState state = controlState();
    const QColor outline = _selected                             ? t.primaryColor()
                           : state.hovered || hasKeyboardFocus() ? alpha(t.primaryColor(), 0.45)
                                                                 : t.neutralLineColor(0.12);
    roundedBox(p, rect(), 9, Qt::transparent, outline, _selected ? 2 : 1);
    if (_selected) {
        const QRectF badge(width() - 26, 6, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(t.primaryColor());
        p.drawEllipse(badge);
        desktop_kit::drawGlyph(p, badge, QStringLiteral("check"), 14, t.onPrimaryColor());
    }
}

} // namespace tavrio
