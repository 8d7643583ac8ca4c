/*
 * Reads highlight themes from CSS and answers which style a token gets. fromCss() reduces a style
 * sheet to a list of class sets with styles, named() loads and caches the bundled themes through
 * it, and styleFor() lays the matching rules over each other. Unset fields in a style mean that
 * the theme says nothing, which is what lets outer styles show through.
 */
#include "editor/block/code/code_theme.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace editor {

namespace {

// Takes "color: red; font-weight: 700" to a red colour and bold set to true. Other properties and
// pieces without a colon are skipped, and an invalid colour leaves the field as it was.
void applyDeclarations(const QString &block, CodeStyle &style)
{
    for (const QString &declaration : block.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (property == QLatin1String("color")) {
            const QColor c = QColor::fromString(value);
            if (c.isValid())
                style.color = c;
        } else if (property == QLatin1String("font-style")) {
            style.italic = value == QLatin1String("italic");
        } else if (property == QLatin1String("font-weight")) {
            // toInt() gives 0 for words, so "normal" sets bold to false. That is a set value and
            // overrides a bold from an outer scope.
            style.bold = value == QLatin1String("bold") || value.toInt() >= 600;
        } else if (property == QLatin1String("text-decoration")) {
            style.underline = value.contains(QLatin1String("underline"));
        }
    }
}

void merge(CodeStyle &into, const CodeStyle &from)
{
    if (from.color)
        into.color = from.color;
    if (from.italic)
        into.italic = from.italic;
    if (from.bold)
        into.bold = from.bold;
    if (from.underline)
        into.underline = from.underline;
}

} // namespace

CodeTheme CodeTheme::fromCss(const QString &css)
{
    CodeTheme theme;
    QString text = css;
    // Comments go first, because braces or commas inside them would upset the rule pattern and the
    // selector split.
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        CodeStyle style;
        applyDeclarations(match.captured(2), style);
        // Each selector of a comma list becomes its own rule with the same style.
        for (QString selector : match.captured(1).split(QLatin1Char(','))) {
            selector = selector.trimmed();
            // Only class selectors on one element; the block's own rule
            // (".hljs") and descendant rules are not piece styles.
            if (!selector.startsWith(QLatin1String(".hljs-")) || selector.contains(QLatin1Char(' ')))
                continue;
            // ".hljs-title.function_" becomes {"title", "function_"}, the same spelling the
            // highlighter gives its scopes.
            QStringList classes;
            for (const QString &part : selector.split(QLatin1Char('.'), Qt::SkipEmptyParts))
                classes << (part.startsWith(QLatin1String("hljs-")) ? part.mid(5) : part);
            theme._rules.push_back({classes, style});
        }
    }
    return theme;
}

const CodeTheme &CodeTheme::named(const QString &name)
{
    static QHash<QString, CodeTheme> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        CodeTheme theme;
        if (name == QLatin1String("atom-one-dark") || name == QLatin1String("atom-one-light")) {
            QFile file(QStringLiteral(":/editor/hljs/styles/") + name + QStringLiteral(".css"));
            if (file.open(QIODevice::ReadOnly))
                theme = fromCss(QString::fromUtf8(file.readAll()));
        }
        // Unknown names and files that did not open are stored as empty themes, so they are not
        // tried again.
        it = cache.insert(name, theme);
    }
    return *it;
}

CodeStyle CodeTheme::styleFor(const std::vector<QStringList> &scopes) const
{
    CodeStyle style;
    // Scopes run from the outside in, so an inner scope's settings replace an outer one's, and
    // within one scope later rules replace earlier ones.
    for (const QStringList &classes : scopes) {
        for (const Rule &rule : _rules) {
            // All classes of a rule must be in the same scope, which may have more: a rule
            // {"title"} matches {"title", "function_"}, but not the other way round.
            bool matches = true;
            for (const QString &c : rule.classes)
                matches = matches && classes.contains(c);
            if (matches)
                merge(style, rule.style);
        }
    }
    return style;
}

} // namespace editor
