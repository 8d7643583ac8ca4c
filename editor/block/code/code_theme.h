#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace editor {

struct CodeStyle
{
    std::optional<QColor> color;
    std::optional<bool> italic;
    std::optional<bool> bold;
    std::optional<bool> underline;
};

// A highlight theme: style rules keyed by the classes a scope must carry,
// in the theme's order (later rules win).
class CodeTheme final
{
public:
    struct Rule
    {
        QStringList classes;
        CodeStyle style;
    };

    // "atom-one-dark" or "atom-one-light"; any other name gives an empty theme.
    static const CodeTheme &named(const QString &name);
    static CodeTheme fromCss(const QString &css);

    bool isEmpty() const { return _rules.empty(); }
    // The style of a piece inside these scopes (outermost first).
    CodeStyle styleFor(const std::vector<QStringList> &scopes) const;

private:
    std::vector<Rule> _rules;
};

} // namespace editor
