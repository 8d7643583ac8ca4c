#pragma once

#include "html_import/style.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace html_import {

enum class CssTermKind {
    keyword,   // an identifier
    number,    // a number without unit, text as written
    dimension, // a number with a unit or percent sign, text the number alone
    hexColor,  // text the digits after "#"
    function,  // text the name, `arguments` the source up to and including ")"
    url,
    separator, // "," or "/"
    string,
    other,
};

struct CssTerm
{
    CssTermKind kind = CssTermKind::other;
    QString text;
    QString arguments;

    // Keywords, numbers, dimensions, hex colours, functions and URLs.
    bool isValue() const;
};

struct CssDeclaration
{
    QString property;
    std::vector<CssTerm> terms;
};

struct CssRule
{
    QString selector;
    std::vector<CssDeclaration> declarations;
};

struct CssStyleSheet
{
    std::vector<CssRule> rules;
};

struct CssError
{
    QString message;
    qsizetype offset = 0;
};

// Parses a style-sheet text into its top-level rules; every problem found is
// appended to `errors` and parsing goes on after it.
CssStyleSheet parseStyleSheet(QStringView text, std::vector<CssError> &errors);

// Property name to its value terms, in the order the names first appeared.
class DeclarationMap
{
public:
    using Entry = std::pair<QString, std::vector<CssTerm>>;

    std::vector<CssTerm> &operator[](const QString &property);
    const std::vector<CssTerm> *find(const QString &property) const;
    const std::vector<Entry> &entries() const { return _entries; }
    bool isEmpty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

// Collects the declarations of each rule by its selector text.
class DeclarationVisitor
{
public:
    using Result = std::vector<std::pair<QString, DeclarationMap>>;

    Result getDeclarations(const CssStyleSheet &sheet);

private:
    void visitRule(const CssRule &rule);
    void visitDeclaration(const CssDeclaration &declaration);

    Result _result;
    DeclarationMap _currentDeclarations;
    QString _selector;
    QString _property;
};

// Conversions from value terms to the values of a Style.
struct ExpressionMapping
{
    static std::optional<quint32> expressionToColor(const CssTerm *term);
    static std::optional<quint32> stringToColor(const QString &text);
    static std::optional<quint32> rgbOrRgbaToColor(const QString &arguments);
    static quint32 hslToRgbToColor(const QString &arguments);
    static std::optional<quint32> namedColorToColor(const QString &name);
    static FontWeight expressionToFontWeight(const CssTerm &term);
    static TextDecoration expressionToTextDecorationLine(const std::vector<CssTerm> &terms);
};

// The Style of one `style` attribute; none when its CSS does not parse.
std::optional<Style> inlineCssToStyle(const QString &attribute);
Style declarationsToStyle(const DeclarationMap &declarations);

} // namespace html_import
