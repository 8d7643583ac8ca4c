/*
 * Turns two counts into display strings once, in the constructor, and paints both from those
 * strings at each repaint. The accessible name joins the same strings, so a screen reader gets
 * what is drawn. Mouse events pass through to the widget beneath.
 */
#include "app/view/mobile/doc/mobile_doc_count_footer.h"

#include "app/view/mobile/doc/mobile_doc_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kTopGap = 10;
constexpr int kPillHeight = 24;
constexpr int kIcon = 14;
QFont countFont()
{
    return MobileKitStyle::font(12, QFont::Medium);
}
} // namespace

MobileDocCountFooter::MobileDocCountFooter(int folderCount, int docCount, QWidget *parent)
    : QWidget(parent), _folders(QString::number(folderCount) + MobileDocTexts::kFoldersSuffix),
      _docs(QString::number(docCount) + MobileDocTexts::kDocsSuffix)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(_folders + QLatin1Char(' ') + _docs);
}

QSize MobileDocCountFooter::sizeHint() const
{
    // The width is a mere hint, as the Expanding policy stretches it; the height is fixed at 10 +
    // 24 = 34.
    return {200, kTopGap + kPillHeight};
}

void MobileDocCountFooter::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    const QFontMetrics m(countFont());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(k.outlineVariant, 1));
    // Centred on y = 0.5, a pen one pixel wide covers exactly the top pixel row; at y = 0
    // antialiasing would blur it.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));

    // Padding 10, icon 14, gap 4, text, padding 10: a text 60 pixels wide gives a pill of 98. The
    // icon and text offsets below must follow the same sum.
    const QRectF pill(0, kTopGap, 10 + kIcon + 4 + m.horizontalAdvance(_folders) + 10, kPillHeight);
    QPainterPath path;
    path.addRoundedRect(pill, kPillHeight / 2.0, kPillHeight / 2.0);
    p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.10));
    MobileKitStyle::drawIcon(p, QRectF(pill.x() + 10, pill.y() + (kPillHeight - kIcon) / 2.0, kIcon, kIcon),
                             QStringLiteral("folder"), kIcon, k.primary);
    p.setFont(countFont());
    p.setPen(k.primary);
    p.drawText(QRectF(pill.x() + 10 + kIcon + 4, pill.y(), m.horizontalAdvance(_folders) + 2, kPillHeight),
               Qt::AlignVCenter | Qt::AlignLeft, _folders);
    p.setPen(k.onSurfaceVariant);
    p.drawText(QRectF(0, kTopGap, width(), kPillHeight), Qt::AlignVCenter | Qt::AlignRight, _docs);
}

} // namespace tavrio
