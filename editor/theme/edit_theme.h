#pragma once

#include "editor/block/element/text_span.h"

#include <QColor>

#include <optional>

namespace editor {

// The editor's colours, base text style and base font size. Immutable: pages
// derive their own with copyWith.
struct EditTheme
{
    bool isDark = false;
    QColor codeBackground;
    QColor textColor;
    QColor disabledTextColor;
    QColor caretColor;
    QColor selectionColor;
    QColor treeItemHoverColor;
    QColor quoteBgColor;
    QColor quoteBarColor;
    QColor ruleColor;
    QColor listNumberColor;
    TextSpanStyle textStyle;
    double fontSize = 16;

    // Other callers' names for the same fields.
    const QColor &codeBgColor() const { return codeBackground; }
    const QColor &primaryColor() const { return caretColor; }
    const TextSpanStyle &bodyStyle() const { return textStyle; }

    static const EditTheme &light();
    static const EditTheme &dark();
    // The view's own theme when it has one, else the built-in theme for the
    // ambient brightness.
    static const EditTheme &of(const EditTheme *viewTheme, bool ambientDark);

    struct Changes
    {
        std::optional<QColor> codeBackground;
        std::optional<QColor> caretColor;
        std::optional<double> fontSize;
        std::optional<QColor> selectionColor;
        std::optional<TextSpanStyle> textStyle;
        std::optional<QColor> treeItemHoverColor;
        std::optional<QColor> quoteBgColor;
    };
    // A given caret colour without a selection colour also sets the
    // selection colour to that colour at 40 %.
    EditTheme copyWith(const Changes &changes) const;
};

// The editor's named colours for a brightness; an unknown name gives black
// when dark and white when light.
QColor systemColor(bool dark, const QString &name);

} // namespace editor
