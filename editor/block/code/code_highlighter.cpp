/*
 * Runs highlight.js in a QJSEngine to cut code into tokens that carry the classes of their scopes.
 * The constructor loads the core and the flattening function; parse() maps a language name to a
 * module, has load() register it on first use, and turns the text and scope pairs into tokens with
 * offsets. Modules that loaded and modules that failed are both remembered, so a language file is
 * not evaluated again. A failure on the way ends in plain text, not in an error for the caller.
 */
#include "editor/block/code/code_highlighter.h"

#include "editor/block/code/code_lang.h"

#include <QFile>
#include <QRegularExpression>

namespace editor {

namespace {

const QString kResourceRoot = QStringLiteral(":/editor/hljs/");

// Turns the highlighter's token tree into [text, "scope scope ..."] pairs.
const char *const kFlatten = R"JS((function (hljs, code, language) {
  var out = [];
  function walk(node, scopes) {
    for (var i = 0; i < node.children.length; ++i) {
      var child = node.children[i];
      if (typeof child === "string") { out.push([child, scopes.join(" ")]); continue; }
      var inner = child.scope ? scopes.concat([child.scope]) : scopes;
      walk(child, inner);
    }
  }
  var result = hljs.highlight(code, { language: language, ignoreIllegals: true });
  walk(result._emitter.rootNode, []);
  return out;
}))JS";

// The script engine lacks a few newer regular-expression and object-literal
// features; these rewrites keep the highlighter's behaviour for our texts.
QString adaptForEngine(QString source)
{
    // "__proto__: null" in a literal becomes an own, enumerable key here.
    source.replace(QStringLiteral("__proto__: null,"), QString());
    // No Unicode property escapes: name characters fall back to ranges.
    source.replace(QStringLiteral("unicodeRegex: true,"), QString());
    // The range comes without brackets, so it acts as a set only where the source already has it
    // inside a character class. The next replacement brings its own brackets because it takes the
    // star along.
    source.replace(QStringLiteral("\\p{XID_Start}"), QStringLiteral("A-Za-z\\u00AA-\\uFFFF"));
    source.replace(QStringLiteral("\\p{XID_Continue}*"), QStringLiteral("[\\w\\u00AA-\\uFFFF]*"));
    source.replace(QStringLiteral("\\p{L}"), QStringLiteral("A-Za-z\\u00AA-\\uFFFF"));
    source.replace(QStringLiteral("(\\\\p{S}|\\\\p{P})"), QStringLiteral("([^\\\\s\\\\w])"));
    return source;
}

// "title.class.inherited" -> {"title", "class_", "inherited__"}, as the
// highlighter names its CSS classes.
QStringList scopeClasses(const QString &scope)
{
    QStringList out;
    const QStringList parts = scope.split(QLatin1Char('.'));
    // A part's index is its number of trailing underscores, so the first part stays bare.
    for (qsizetype i = 0; i < parts.size(); ++i)
        out << (i == 0 ? parts[i] : parts[i] + QString(int(i), QLatin1Char('_')));
    return out;
}

bool validModuleName(const QString &name)
{
    // The name becomes part of a resource path, so slashes, dots, capitals and the empty string
    // are refused: "1c" passes, "c++" does not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    return pattern.match(name).hasMatch();
}

} // namespace

CodeHighlighter &CodeHighlighter::instance()
{
    static CodeHighlighter highlighter;
    return highlighter;
}

CodeHighlighter::CodeHighlighter()
{
    // Primitives count as frozen (newer engines say so; this one throws).
    _engine.evaluate(QStringLiteral(
        "(function(){var f=Object.isFrozen;Object.isFrozen=function(o){"
        "return (o===null||(typeof o!=='object'&&typeof o!=='function'))?true:f(o);};})();"));
    _hljs = evaluateModule(kResourceRoot + QStringLiteral("lib/core.js"));
    // A core file that cannot be opened gives undefined, which is not an object and ends here too.
    // The reset leaves _hljs undefined, and load() then refuses every new module.
    if (_hljs.isError() || !_hljs.isObject()) {
        qWarning("code highlighter: the highlighter did not load: %s", qPrintable(_hljs.toString()));
        _hljs = QJSValue();
    }
    _flatten = _engine.evaluate(QString::fromLatin1(kFlatten));
}

// _engine is declared before the QJSValue members, so they are destroyed first and the engine
// after them.
CodeHighlighter::~CodeHighlighter() = default;

QJSValue CodeHighlighter::evaluateModule(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return QJSValue(QJSValue::UndefinedValue);
    const QString source = adaptForEngine(QString::fromUtf8(file.readAll()));
    // The wrapper supplies the module and exports objects that a CommonJS file writes to, and
    // keeps the file's variables out of the global scope. Its result is whatever the file left in
    // module.exports.
    return _engine.evaluate(QStringLiteral("(function(){var module={exports:{}};var exports=module.exports;\n") + source
                                + QStringLiteral("\nreturn module.exports;})()"),
                            resourcePath);
}

bool CodeHighlighter::load(const QString &module)
{
    if (_loaded.contains(module))
        return true;
    if (_missing.contains(module) || !validModuleName(module) || _hljs.isUndefined())
        return false;
    QJSValue definition = evaluateModule(kResourceRoot + QStringLiteral("lib/languages/") + module + QStringLiteral(".js"));
    // A language module exports a function. A file that could not be opened gives undefined and
    // also lands in _missing, which spares later calls the attempt.
    if (!definition.isCallable()) {
        _missing.insert(module);
        return false;
    }
    const QJSValue registered =
        _hljs.property(QStringLiteral("registerLanguage")).callWithInstance(_hljs, {QJSValue(module), definition});
    if (registered.isError()) {
        qWarning("code highlighter: language %s did not register: %s", qPrintable(module), qPrintable(registered.toString()));
        _missing.insert(module);
        return false;
    }
    _loaded.insert(module);
    return true;
}

HighlightResult CodeHighlighter::parse(const QString &code, const QString &languageName)
{
    HighlightResult result;
    // A name outside the table is tried as a module itself: "cs" is mapped to "csharp" by the
    // table, while "csharp" is not in it and passes through unchanged.
    const QString module = codeLanguageMode(languageName).value_or(LanguageMode{languageName}).module;
    // Builds a fresh result, so tokens collected before a failure are dropped. Empty code gives no
    // token at all.
    auto plain = [&] {
        HighlightResult p;
        if (!code.isEmpty())
            p.tokens.push_back({0, code.size(), {}});
        return p;
    };
    if (code.isEmpty() || !load(module))
        return plain();
    const QJSValue pieces = _flatten.call({_hljs, QJSValue(code), QJSValue(module)});
    if (pieces.isError() || !pieces.isArray()) {
        qWarning("code highlighter: %s failed: %s", qPrintable(module), qPrintable(pieces.toString()));
        return plain();
    }
    const int count = pieces.property(QStringLiteral("length")).toInt();
    // Offsets count UTF-16 units, as QString and script strings both do. For "int x" cut into
    // "int" and " x", the tokens start at 0 and 3, and the final 5 equals the code's size.
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        const QJSValue piece = pieces.property(quint32(i));
        const QString text = piece.property(0).toString();
        HighlightToken token{at, text.size(), {}};
        const QString scopes = piece.property(1).toString();
        for (const QString &scope : scopes.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            token.scopes.push_back(scopeClasses(scope));
        at += text.size();
        result.tokens.push_back(std::move(token));
    }
    // The pieces must cover the code exactly, or the runs would not match it.
    if (at != code.size())
        return plain();
    // Set only once the pieces are known to cover the code, so a plain fallback keeps an empty
    // module.
    result.module = module;
    return result;
}

} // namespace editor
