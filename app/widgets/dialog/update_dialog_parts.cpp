#include "app/widgets/dialog/update_dialog_parts.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;
using Radius = DesktopLayoutTokens::Radius;

namespace {

QFont iconFont(const UpdateDialogStyle &style, int pixels)
{
    QFont font(style.iconFamily);
    font.setPixelSize(pixels);
    return font;
}

void drawIcon(QPainter &p, const QRect &box, const QString &name, const QColor &colour, const UpdateDialogStyle &style,
              int pixels)
{
    p.setFont(iconFont(style, pixels));
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, name);
}

} // namespace

UpdateDialogHeader::UpdateDialogHeader(const AppVersion &version, const UpdateDialogStyle &style, QWidget *parent)
    : QWidget(parent), _version(version), _style(style)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize UpdateDialogHeader::sizeHint() const
{
    const int lines = _version.title.isEmpty() ? 2 : 3;
    return {_style.maxWidth, 24 + _style.iconCircle + 12 + lines * 22 + 20};
}

void UpdateDialogHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Curved top corners only: the body continues below.
    QPainterPath shape;
    const QRectF r = rect();
    const qreal radius = _style.radius;
    shape.moveTo(r.left(), r.bottom());
    shape.lineTo(r.left(), r.top() + radius);
    shape.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    shape.lineTo(r.right() - radius, r.top());
    shape.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    shape.lineTo(r.right(), r.bottom());
    shape.closeSubpath();
    p.fillPath(shape, withOpacity(_style.primary, 0.08));

    const int d = _style.iconCircle;
    const QRect circle((width() - d) / 2, 24, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(_style.primary, 0.15));
    p.drawEllipse(circle);
    drawIcon(p, circle, QStringLiteral("computer"), _style.primary, _style, 30);

    int y = circle.bottom() + 12;
    QFont title = font();
    title.setPixelSize(DesktopLayoutTokens::current().fontPx(18));
    title.setBold(true);
    p.setFont(title);
    p.setPen(_style.onSurface);
    p.drawText(QRect(0, y, width(), 24), Qt::AlignCenter, QStringLiteral("发现新版本"));
    y += 26;
    QFont body = font();
    body.setPixelSize(DesktopLayoutTokens::current().fontPx(14));
    p.setFont(body);
    p.setPen(_style.primary);
    p.drawText(QRect(0, y, width(), 20), Qt::AlignCenter, _version.versionCode);
    y += 22;
    if (!_version.title.isEmpty()) {
        p.setPen(_style.muted);
        const QString elided = QFontMetrics(body).elidedText(_version.title, Qt::ElideRight, width() - 48);
        p.drawText(QRect(24, y, width() - 48, 20), Qt::AlignCenter, elided);
    }
}

UpdateAttachmentRow::UpdateAttachmentRow(const VersionAttachment &attachment, const UpdateDialogStyle &style,
                                         QWidget *parent)
    : QWidget(parent), _attachment(attachment), _style(style)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize UpdateAttachmentRow::sizeHint() const
{
    return {320, 56};
}

void UpdateAttachmentRow::setSelected(bool selected)
{
    _selected = selected;
    update();
}

void UpdateAttachmentRow::setMarkShown(bool shown)
{
    _markShown = shown;
    update();
}

QRect UpdateAttachmentRow::markRect() const
{
    return QRect(width() - 36, (height() - 20) / 2, 20, 20);
}

void UpdateAttachmentRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(_selected ? withOpacity(_style.primary, 0.5) : withOpacity(_style.outline, 0.3), 1));
    p.setBrush(_selected ? QBrush(withOpacity(_style.primary, 0.05)) : QBrush());
    p.drawRoundedRect(box, Radius::md, Radius::md);

    const bool zip = _attachment.fileName.toLower().endsWith(QLatin1String(".zip"));
    drawIcon(p, QRect(12, (height() - 24) / 2, 24, 24), zip ? QStringLiteral("folder_zip") : QStringLiteral("computer"),
             _style.primary, _style, 24);

    const int textLeft = 48;
    const int textRight = _markShown ? markRect().left() - 8 : width() - 12;
    QFont name = font();
    name.setPixelSize(DesktopLayoutTokens::current().fontPx(14));
    p.setFont(name);
    p.setPen(_style.onSurface);
    p.drawText(QRect(textLeft, 8, textRight - textLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(name).elidedText(_attachment.fileName, Qt::ElideRight, textRight - textLeft));
    QFont small = font();
    small.setPixelSize(DesktopLayoutTokens::current().fontPx(12));
    p.setFont(small);
    p.setPen(_style.muted);
    p.drawText(QRect(textLeft, 30, textRight - textLeft, 18), Qt::AlignLeft | Qt::AlignVCenter,
               _attachment.formattedFileSize());

    if (_markShown) {
        const QRectF mark = QRectF(markRect()).adjusted(1, 1, -1, -1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(_selected ? _style.primary : _style.outline, 2));
        p.drawEllipse(mark);
        if (_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(_style.primary);
            p.drawEllipse(mark.adjusted(4, 4, -4, -4));
        }
    }
}

void UpdateAttachmentRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (_markShown && markRect().adjusted(-8, -8, 8, 8).contains(event->position().toPoint()))
        Q_EMIT selectRequested(_attachment);
}

UpdateProgressBar::UpdateProgressBar(const UpdateDialogStyle &style, QWidget *parent) : QWidget(parent), _style(style)
{
    setFixedHeight(Space::md);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UpdateProgressBar::setProgress(double progress)
{
    _progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void UpdateProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(_style.primary, 0.15));
    p.drawRoundedRect(rect(), Radius::xs, Radius::xs);
    if (_progress > 0) {
        p.setBrush(_style.primary);
        p.drawRoundedRect(QRectF(0, 0, width() * _progress, height()), Radius::xs, Radius::xs);
    }
}

UpdateNotesBox::UpdateNotesBox(const QString &notes, const UpdateDialogStyle &style, QWidget *parent)
    : QWidget(parent), _style(style)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::lg, Space::lg, Space::lg, Space::lg);
    column->setSpacing(Space::md);
    column->addWidget(makeIconHeading(QStringLiteral("article"), QStringLiteral("更新内容"), style, this));
    auto *text = new QLabel(this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // Line height 1.6 through the label's own document.
    text->setText(QStringLiteral("<div style=\"line-height:160%\">") + notes.toHtmlEscaped().replace('\n', "<br>")
                  + QStringLiteral("</div>"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tintText(text, style, UpdateDialogStyle::Text::onSurface);
    column->addWidget(text);
}

void UpdateNotesBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(_style.surfaceVariant, 0.3));
    p.drawRoundedRect(rect(), Radius::md, Radius::md);
}

QWidget *makeIconHeading(const QString &icon, const QString &text, const UpdateDialogStyle &style, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::sm);
    auto *glyph = new QLabel(icon, row);
    glyph->setFont(iconFont(style, 18));
    auto *label = new QLabel(text, row);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    tintText(glyph, style, UpdateDialogStyle::Text::onSurface);
    tintText(label, style, UpdateDialogStyle::Text::onSurface);
    layout->addWidget(glyph);
    layout->addWidget(label);
    layout->addStretch();
    return row;
}

} // namespace tavrio
