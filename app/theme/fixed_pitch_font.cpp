#include "app/theme/fixed_pitch_font.h"

#include <QFontDatabase>

namespace tavrio {

QFont fixedPitchFont(QFont font)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies(fixed.families());
    font.setStyleHint(fixed.styleHint());
    return font;
}

} // namespace tavrio
