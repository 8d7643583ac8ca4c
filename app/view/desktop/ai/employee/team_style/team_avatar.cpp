/*
 * Draws a round avatar from a local picture or, when none loads, from the text's initial. The
 * picture and the initial are settled in the constructor, while the accent is looked up at each
 * paint, so a repaint on theme change is enough to recolour it. Whether the pixmap is null is the
 * single test that chooses between the two looks.
 */
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace tavrio {

namespace {

// Avatars are local files (or file URLs); a remote address shows the initial.
QPixmap loadAvatar(const QString &address)
{
    if (address.isEmpty())
        return {};
    const QUrl url(address);
    const QString path = url.isLocalFile() ? url.toLocalFile() : address;
    return QPixmap(path);
}

} // namespace

// The initial is computed from the member _text, since the parameter has been moved from by then.
// Members are initialised in declaration order, so _text must stay declared before _initial.
TeamAvatar::TeamAvatar(QString text, int size, std::optional<QColor> color, QString imageUrl, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _initial(DesktopAiTeamStyle::avatarInitial(_text)), _size(size),
      _color(std::move(color)), _image(loadAvatar(imageUrl))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(this, [this] { update(); });
}

QColor TeamAvatar::accent() const
{
    return _color.value_or(DesktopAiTeamStyle::accentForText(DesktopLayoutTokens::current(), _text));
}

void TeamAvatar::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, _size, _size);
    const QColor colour = accent();
    QColor fill = colour;
    fill.setAlphaF(0.12f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    // The tinted disc is already painted, so it shows through transparent parts of the picture.
    if (!_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        // The shorter side is fitted and the longer one overflows. In a 36 pixel avatar a 200 by
        // 100 picture becomes 72 by 36 and is drawn at x = -18, so the clip cuts 18 pixels from
        // each side.
        const QPixmap cover = _image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap((_size - cover.width()) / 2, (_size - cover.height()) / 2, cover);
        return;
    }
    QFont f = t.font(13, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(rect(), Qt::AlignCenter, _initial);
}

} // namespace tavrio
