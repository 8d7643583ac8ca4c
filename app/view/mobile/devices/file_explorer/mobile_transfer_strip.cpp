#include "app/view/mobile/devices/file_explorer/mobile_transfer_strip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrio {

namespace {
constexpr int kRow = 40;
constexpr int kPad = 8;
} // namespace

MobileTransferStrip::MobileTransferStrip(Transfer download, Transfer upload, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileTransferStrip"));
    if (download.name)
        _rows.append({QStringLiteral("download"), QStringLiteral("下载: ") + *download.name, download.progress});
    if (upload.name)
        _rows.append({QStringLiteral("upload"), QStringLiteral("上传: ") + *upload.name, upload.progress});
    setAccessibleName(rowTexts().join(u'\n'));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QString MobileTransferStrip::percent(double progress)
{
    return QString::number(qRound(progress * 100)) + u'%';
}

QStringList MobileTransferStrip::rowTexts() const
{
    QStringList texts;
    for (const Row &row : _rows)
        texts << row.text;
    return texts;
}

QSize MobileTransferStrip::sizeHint() const
{
    return {390, kPad * 2 + int(_rows.size()) * kRow};
}

void MobileTransferStrip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.primary, 0.08));
    const QFont font = MobileKitStyle::font(13);
    const QFontMetrics metrics(font);
    p.setFont(font);
    int y = kPad;
    for (const Row &row : _rows) {
        const QString figure = percent(row.progress);
        const int figureWidth = metrics.horizontalAdvance(figure);
        MobileKitStyle::drawIcon(p, QRectF(16, y + 4, 18, 18), row.icon, 18, k.primary);
        p.setPen(k.onSurface);
        const int room = width() - 16 - 24 - figureWidth - 24;
        p.drawText(QRect(42, y, room, 26), Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(row.text, Qt::ElideRight, room));
        p.setPen(k.primary);
        p.drawText(QRect(width() - 16 - figureWidth, y, figureWidth, 26), Qt::AlignVCenter | Qt::AlignRight, figure);
        const QRectF track(16, y + 30, width() - 32, 3);
        QPainterPath back;
        back.addRoundedRect(track, 1.5, 1.5);
        p.fillPath(back, MobileKitStyle::withOpacity(k.primary, 0.18));
        QPainterPath fill;
        fill.addRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * qBound(0.0, row.progress, 1.0), 3)), 1.5,
                            1.5);
        p.fillPath(fill, k.primary);
        y += kRow;
    }
}

} // namespace tavrio
