#include "app/widgets/desktop/desktop_menu_text.h"

namespace tavrio {

DesktopMenuText::DesktopMenuText(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : DesktopTextBlock({text, font, colour, 0, Qt::AlignLeft | Qt::AlignVCenter, 1}, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace tavrio
