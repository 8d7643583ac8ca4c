#include "app/view/desktop/settings/ai/widgets/glyph.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace tavrio::ai_glyph {

QFont font(int pixels)
{
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixels);
    return f;
}

QIcon icon(const QString &name, int pixels, const QColor &colour)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(pixels, pixels) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(pixels));
    p.setPen(colour);
    p.drawText(QRect(0, 0, pixels, pixels), Qt::AlignCenter, name);
    p.end();
    return QIcon(pixmap);
}

QLabel *label(const QString &name, int pixels, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(name, parent);
    l->setFont(font(pixels));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setFixedSize(pixels, pixels);
    l->setAlignment(Qt::AlignCenter);
    // The ligature's name is no text for assistive tools.
    l->setAccessibleName(QString());
    return l;
}

} // namespace tavrio::ai_glyph
