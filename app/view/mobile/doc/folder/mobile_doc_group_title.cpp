/*
 * Keeps the two titles, mirrors their joined form into the button's text and accessible name, and
 * paints them itself on one line. setTitles stores them and asks for a repaint; paintEvent then
 * measures and elides against the current width, so a resize needs no new call to setTitles.
 */
#include "app/view/mobile/doc/folder/mobile_doc_group_title.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio {

namespace {

const QString kSlash = QStringLiteral(" / ");

} // namespace

MobileDocGroupTitle::MobileDocGroupTitle(QWidget *parent) : DesktopPressable(QString(), parent)
{
    setObjectName(QStringLiteral("mobileDocGroupTitle"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(36);
}

void MobileDocGroupTitle::setTitles(const QString &folder, const QString &node)
{
    // The page calls this on each rebuild, so unchanged titles return early and cost no repaint.
    if (folder == _folder && node == _node)
        return;
    _folder = folder;
    _node = node;
    setText(shownText());
    setAccessibleName(shownText());
    update();
}

QString MobileDocGroupTitle::shownText() const
{
    return _node.isEmpty() ? _folder : _folder + kSlash + _node;
}

void MobileDocGroupTitle::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = MobileKitStyle::font(15, QFont::Medium);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int base = (height() - fm.height()) / 2 + fm.ascent();
    if (_node.isEmpty()) {
        p.setPen(k.onSurface);
        p.drawText(0, base, fm.elidedText(_folder, Qt::ElideRight, width()));
        return;
    }
    // The node keeps at least half the width; the folder gives way first.
    const int slash = fm.horizontalAdvance(kSlash);
    // With 300 px and a 12 px slash the folder gets at most (300 - 12) / 2 = 144 px. The node
    // takes the rest, so a short folder leaves it more. max(0, ...) covers a width smaller than
    // the slash.
    const int folderWidth = std::min(fm.horizontalAdvance(_folder), std::max(0, (width() - slash) / 2));
    const QString folder = fm.elidedText(_folder, Qt::ElideRight, folderWidth);
    int x = 0;
    p.setPen(MobileKitStyle::withOpacity(k.onSurface, 0.6));
    p.drawText(x, base, folder);
    // Moves on by the width of the text as drawn, which can be less than folderWidth, so no gap
    // opens before the slash.
    x += fm.horizontalAdvance(folder);
    p.setPen(MobileKitStyle::withOpacity(k.onSurface, 0.4));
    p.drawText(x, base, kSlash);
    x += slash;
    p.setPen(k.onSurface);
    p.drawText(x, base, fm.elidedText(_node, Qt::ElideRight, std::max(0, width() - x)));
}

} // namespace tavrio
