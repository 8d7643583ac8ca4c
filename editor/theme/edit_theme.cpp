/*
 * Builds the two built-in themes, derives changed copies of a theme and looks up named colours for
 * a brightness. The built-in themes come from one builder and live in function-local statics, so
 * references to them stay valid until the program ends. of() may instead return a reference to the
 * caller's own theme, which then has to outlive the use of that reference. copyWith() works on a
 * value copy and leaves its source untouched.
 */
#include "editor/theme/edit_theme.h"

#include <QHash>

namespace editor {

namespace {

// fromRgba keeps the alpha byte, which the plain QColor constructor for such a value drops:
// 0x66FA5902 becomes alpha 102, not opaque.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

EditTheme makeTheme(bool dark)
{
    EditTheme theme;
    theme.isDark = dark;
    theme.codeBackground = argb(dark ? 0xFF494949 : 0xFFEFEFEF);
    theme.textColor = argb(dark ? 0xFFFFFFFF : 0xFF000000);
    theme.disabledTextColor = argb(dark ? 0xFFD2D2D2 : 0xFFADADAD);
    theme.caretColor = argb(0xFFFA5902);
    theme.selectionColor = argb(0x66FA5902);
    theme.treeItemHoverColor = argb(dark ? 0xFF2D2D2D : 0xFFD6D6D6);
    theme.quoteBgColor = argb(dark ? 0xFF333333 : 0xFFEEEEEE);
    theme.quoteBarColor = argb(dark ? 0xFF444444 : 0xFFDDDDDD);
    theme.ruleColor = argb(dark ? 0x22FFFFFF : 0x22000000);
    theme.listNumberColor = argb(0xFF9E9E9E);
    theme.fontSize = 16;
    return theme;
}

} // namespace

const EditTheme &EditTheme::light()
{
    static const EditTheme theme = makeTheme(false);
    return theme;
}

const EditTheme &EditTheme::dark()
{
    static const EditTheme theme = makeTheme(true);
    return theme;
}

const EditTheme &EditTheme::of(const EditTheme *viewTheme, bool ambientDark)
{
    if (viewTheme)
        return *viewTheme;
    return ambientDark ? dark() : light();
}

EditTheme EditTheme::copyWith(const Changes &changes) const
{
    EditTheme copy = *this;
    if (changes.codeBackground)
        copy.codeBackground = *changes.codeBackground;
    if (changes.caretColor)
        copy.caretColor = *changes.caretColor;
    if (changes.fontSize)
        copy.fontSize = *changes.fontSize;
    // An explicit selection colour wins over one derived from the caret. The derived alpha of 0.4
    // is 102 of 255, or 0x66, as in the built-in selection colour. With neither change given, the
    // source's selection colour stays.
    if (changes.selectionColor) {
        copy.selectionColor = *changes.selectionColor;
    } else if (changes.caretColor) {
        QColor faded = *changes.caretColor;
        faded.setAlphaF(0.4f);
        copy.selectionColor = faded;
    }
    if (changes.textStyle)
        copy.textStyle = *changes.textStyle;
    if (changes.treeItemHoverColor)
        copy.treeItemHoverColor = *changes.treeItemHoverColor;
    if (changes.quoteBgColor)
        copy.quoteBgColor = *changes.quoteBgColor;
    return copy;
}

QColor systemColor(bool dark, const QString &name)
{
    struct Pair
    {
        quint32 dark;
        quint32 light;
    };
    // Each pair lists the dark value first: shadowBoxColor gives 0xFF424242 when dark and
    // 0xFF9E9E9E when light. The table is built once, on the first call.
    static const QHash<QString, Pair> map = {
        {QStringLiteral("winNavColor"), {0xFFFAFAFA, 0xFFFAFAFA}},
        {QStringLiteral("closeImageButtonColor"), {0xFF9E9E9E, 0xFF9E9E9E}},
        {QStringLiteral("shadowBoxColor"), {0xFF424242, 0xFF9E9E9E}},
        {QStringLiteral("dialogBackgroundColor"), {0x1A000000, 0x33000000}},
        {QStringLiteral("buttonIconColor"), {0xFF9E9E9E, 0xFF9E9E9E}},
        {QStringLiteral("textLengthColor"), {0xFF9E9E9E, 0xFF9E9E9E}},
        {QStringLiteral("borderColor"), {0xFF9E9E9E, 0xFFEEEEEE}},
        {QStringLiteral("textColor"), {0xFFFFFFFF, 0xFF000000}},
        {QStringLiteral("hintColor"), {0x99FFFFFF, 0x99000000}},
    };
    const auto it = map.constFind(name);
    if (it == map.constEnd())
        return dark ? QColor(Qt::black) : QColor(Qt::white);
    return argb(dark ? it->dark : it->light);
}

} // namespace editor
