/*
 * Reduces icon names to those the Material Icons font knows and makes that font, whose ligatures
 * draw a name set as text as its icon.
 */
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

namespace tavrio {

QString materialGlyph(const QString &name)
{
    for (const QLatin1String suffix :
         {QLatin1String("_outlined"), QLatin1String("_rounded"), QLatin1String("_sharp")}) {
        if (name.endsWith(suffix))
            return name.left(name.size() - suffix.size());
    }
    return name;
}

QFont materialIconFont(int pixelSize)
{
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tavrio
