/*
 * Turns a tag's stored text into a colour, testing prefix, length and hex digits in turn and
 * falling back at the first that fails.
 */
#include "app/view/desktop/tag/tag_color.h"

namespace tavrio {

QColor tagColor(const std::optional<QString> &text)
{
    static const QColor fallback(0x19, 0x76, 0xD2);
    if (!text || !text->startsWith(QLatin1Char('#')))
        return fallback;
    const QString digits = text->mid(1);
    if (digits.size() != 6 && digits.size() != 8)
        return fallback;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return fallback;
    // Six digits carry no alpha, so full opacity is added: 1976D2 becomes FF1976D2.
    if (digits.size() == 6)
        return QColor::fromRgb(0xFF000000u | value);
    return QColor::fromRgba(value);
}

} // namespace tavrio
