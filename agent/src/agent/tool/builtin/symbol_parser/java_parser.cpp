/*
 * Turns Java source into symbols by first recording the line range of each type body and then
 * running separate passes for the package, imports, type declarations, methods with constructors,
 * and fields. The ranges let the method pass tell a constructor from a method and give both their
 * parent. parse() must fill _commented before anything else, because the range collection and all
 * the passes index it by 0-based line. The joined list is filtered at the end.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/java_parser.h"

#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"

#include <QSet>

namespace agent {
namespace {

// Guards the loose method and field patterns, which take the word before "(", "=" or ";" as a
// name. In "else if (ready) {" that word is "if", so the line is dropped.
bool isJavaKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "if", "else", "for", "while", "do", "switch", "case", "break", "continue", "return",
        "try", "catch", "finally", "throw", "new", "instanceof", "class", "interface", "enum", "extends",
        "implements", "import", "package", "super", "this", "void", "boolean", "byte", "char", "short",
        "int", "long", "float", "double", "null", "true", "false", "assert", "synchronized", "volatile",
        "transient", "native", "abstract", "final", "static", "default", "public", "private", "protected", "throws"};
    return keywords.contains(word);
}

// The words are tried in this order, and the first one found anywhere in the line wins. The
// trailing space keeps a name such as publicKey from counting and is trimmed off again; a line
// with none of the words has no access value.
std::optional<QString> extractAccessModifier(QStringView line)
{
    for (const char *word : {"public ", "private ", "protected "}) {
        if (line.contains(QLatin1String(word)))
            return QString::fromLatin1(word).trimmed();
    }
    return std::nullopt;
}

// "get" + an upper-case (or unchanged) letter: the character at `at` must not change when upper-cased.
bool accessorName(const QString &name, const char *prefix, int at)
{
    // The size test rules out the bare prefix and keeps name[at] in range. With "get" and 3,
    // getName passes on "N", getter fails on "t", and get2 passes because a digit has no upper
    // case.
    return name.startsWith(QLatin1String(prefix)) && name.size() > at && name[at] == name[at].toUpper();
}

// The class of characters before ">" also takes in line breaks, so without the bound an unclosed
// "<" could send the match through the rest of the text. The part is optional and follows the
// captured name, so a longer or nested list does not lose the type.
#define TYPE_PARAMS "(?:<[^>]{0,1000}>)?"

} // namespace

QList<CodeSymbol> JavaParser::parse(const QString &symbolType, const std::optional<QString> &namePattern)
{
    static const QRegularExpression package = wholeTextPattern("^package\\s+([\\w.]+)");
    static const QRegularExpression annotations = wholeTextPattern("^(?:public\\s+)?@interface\\s+(\\w+)");
    static const QRegularExpression interfaces = wholeTextPattern(
        "^(?:public\\s+)?(?:abstract\\s+)?interface\\s+(\\w+)" TYPE_PARAMS "(?:\\s+extends\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression enums =
        wholeTextPattern("^(?:public\\s+)?(?:abstract\\s+)?enum\\s+(\\w+)(?:\\s+implements\\s+[\\w,\\s<>]+)?");
    static const QRegularExpression classes = wholeTextPattern(
        "^(?:public\\s+)?(?:abstract\\s+|final\\s+)?class\\s+(\\w+)" TYPE_PARAMS
        "(?:\\s+extends\\s+[\\w<>]+)?(?:\\s+implements\\s+[\\w,\\s<>]+)?");

    _commented = findCommentedLineRanges();
    const QList<TypeRange> ranges = _collectTypeRanges();
    QList<CodeSymbol> symbols;
    symbols << _parseWholeText(package, "import", false);
    symbols << _parseImports();
    // The prefix sets annotation types apart by name: "@interface Audit" is listed as "@Audit".
    symbols << _parseWholeText(annotations, "annotation", true, QStringLiteral("@"));
    symbols << _parseWholeText(interfaces, "interface", true);
    symbols << _parseWholeText(enums, "enum", true);
    symbols << _parseWholeText(classes, "class", true);
    symbols << _parseMethodsAndConstructors(ranges);
    symbols << _parseFields();
    return applyFilters(symbols, symbolType, namePattern);
}

// Runs one declaration pattern whose first group is the name. With braceEnd the symbol reaches to
// the end of its brace block, otherwise it covers one line; i counts from 0 and symbol lines from
// 1, hence i + 1.
QList<CodeSymbol> JavaParser::_parseWholeText(const QRegularExpression &pattern, const char *type, bool braceEnd,
                                              const QString &namePrefix)
{
    QList<CodeSymbol> out;
    forEachMatch(pattern, [&](const Match &m, int i) {
        if (!_commented[size_t(i)])
            out << symbolAt(i, namePrefix + m.captured(1), type, braceEnd ? findBraceBlockEnd(i) : std::optional<int>(i + 1));
    });
    return out;
}

QList<CodeSymbol> JavaParser::_parseImports() const
{
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || !t.startsWith(QLatin1String("import ")))
            continue;
        // The text stops before the first semicolon, so a trailing comment is left out of the
        // name. Without a semicolon the whole trimmed line is kept.
        const qsizetype semicolon = t.indexOf(u';');
        out << symbolAt(i, (semicolon < 0 ? t : t.left(semicolon)).toString(), "import", i + 1);
    }
    return out;
}

QList<TypeRange> JavaParser::_collectTypeRanges()
{
    // Unlike the patterns in parse(), these have no "^" anchor, so that nested and indented types
    // get a range too and their lines find an owner.
    static const struct
    {
        QRegularExpression pattern;
        const char *type;
    } scans[] = {
        {wholeTextPattern("(?:public\\s+)?(?:abstract\\s+|final\\s+)?class\\s+(\\w+)"), "class"},
        {wholeTextPattern("(?:public\\s+)?interface\\s+(\\w+)"), "interface"},
        {wholeTextPattern("(?:public\\s+)?enum\\s+(\\w+)"), "enum"},
        {wholeTextPattern("@interface\\s+(\\w+)"), "annotation"},
    };
    QList<TypeRange> ranges;
    // The order of the scans matters: EnclosingTypes picks the first range in the list that holds
    // a line, so a class takes precedence over an interface, enum or annotation type around the
    // same line.
    for (const auto &scan : scans) {
        forEachMatch(scan.pattern, [&](const Match &m, int i) {
            if (_commented[size_t(i)])
                return;
            const std::optional<int> end = findBraceBlockEnd(i);
            ranges << TypeRange{i, end ? std::optional<int>(*end - 1) : std::nullopt, m.captured(1),
                                QLatin1String(scan.type)};
        });
    }
    return ranges;
}

// A declaration starts its line with the type's name (after annotations and
// one access word) and does not end as a statement; an instantiation has
// "new" or an assignment before the name, a call ends with ";".
bool JavaParser::_isConstructorDeclaration(QStringView line, const QString &typeName)
{
    // Patterns are kept per type name, because this test runs for each uncommented line with a "("
    // inside a type and building the pattern every time would be costly in a large class.
    auto it = _constructorPatterns.find(typeName);
    if (it == _constructorPatterns.end()) {
        QRegularExpression pattern(QStringLiteral("^(?:@\\w+(?:\\([^)]*\\))?\\s+)*(?:public\\s+|private\\s+|protected\\s+)?")
                                   + QRegularExpression::escape(typeName) + QStringLiteral("\\s*\\("));
        pattern.optimize();
        it = _constructorPatterns.insert(typeName, pattern);
    }
    return !line.endsWith(u';') && it->match(line).hasMatch();
}

// Considers each uncommented line that holds "(". The match runs on scannedLine(i), while the
// signature and access word come from the trimmed line.
QList<CodeSymbol> JavaParser::_parseMethodsAndConstructors(const QList<TypeRange> &ranges)
{
    static const QRegularExpression method = linePattern(
        "(?:(?:public|private|protected|static|final|abstract|synchronized|native)\\s+)*(?:(?:<[^>]*>)\\s+)?"
        "[\\w<>\\[\\]?.,\\s]+\\s+(\\w+)\\s*\\(");
    const EnclosingTypes enclosing(ranges, lineCount());
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty() || !t.contains(u'('))
            continue;
        const QStringView s = scannedLine(i);
        const TypeRange *owner = enclosing.at(i);
        CodeSymbol symbol;
        symbol.line = i + 1;
        symbol.signature = cut(t);
        symbol.access = extractAccessModifier(t);
        // The constructor test has to come first: "public Foo(" also fits the method pattern, with
        // "public" read as the return type, and would otherwise be listed as a method.
        if (owner && _isConstructorDeclaration(s, owner->name)) {
            symbol.name = owner->name;
            symbol.type = QStringLiteral("constructor");
            symbol.endLine = findBraceBlockEnd(i);
            symbol.parent = owner->name;
            out << symbol;
            continue;
        }
        const Match m = method.match(s);
        if (!m.hasMatch() || isJavaKeyword(m.captured(1)))
            continue;
        symbol.name = m.captured(1);
        // The kind depends on the owner and then on the name: outside any type it is a function;
        // inside one, getName and isOpen are getters, setName is a setter, and settle is a plain
        // method because its fourth letter is lower case.
        if (!owner)
            symbol.type = QStringLiteral("function");
        else if (accessorName(symbol.name, "get", 3) || accessorName(symbol.name, "is", 2))
            symbol.type = QStringLiteral("getter");
        else if (accessorName(symbol.name, "set", 3))
            symbol.type = QStringLiteral("setter");
        else
            symbol.type = QStringLiteral("method");
        symbol.endLine = findBraceBlockEnd(i);
        if (owner)
            symbol.parent = owner->name;
        out << symbol;
    }
    return out;
}

// A line with "(" is left to the method pass. In "private int count = 0;" the pattern captures
// count, the word before "=", and the access word is then read on its own from the trimmed line.
QList<CodeSymbol> JavaParser::_parseFields() const
{
    static const QRegularExpression field = linePattern(
        "(?:(?:public|private|protected|static|final|volatile|transient)\\s+)*[\\w<>\\[\\]?.,\\s]+\\s+(\\w+)\\s*[;=]");
    QList<CodeSymbol> out;
    for (int i = 0; i < lineCount(); ++i) {
        const QStringView t = trimmedLine(i);
        if (_commented[size_t(i)] || t.isEmpty() || t.contains(u'('))
            continue;
        const Match m = field.match(scannedLine(i));
        if (!m.hasMatch() || isJavaKeyword(m.captured(1)))
            continue;
        CodeSymbol symbol = symbolAt(i, m.captured(1), "variable", i + 1);
        symbol.signature = cut(t);
        symbol.access = extractAccessModifier(t);
        out << symbol;
    }
    return out;
}

} // namespace agent
