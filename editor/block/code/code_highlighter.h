#pragma once

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace editor {

// One classified piece of code; the pieces cover the code in order.
struct HighlightToken
{
    qint64 start = 0;
    qint64 length = 0;
    // The highlight classes of every scope around the piece, outermost first
    // (a scope "title.function" gives {"title", "function_"}).
    std::vector<QStringList> scopes;
};

struct HighlightResult
{
    // The highlighter module that classified the code; empty for plain text.
    QString module;
    std::vector<HighlightToken> tokens;
};

// highlight.js in a script engine. A name that is neither a language of the
// picker nor a module of the highlighter is highlighted as plain text.
class CodeHighlighter final
{
public:
    static CodeHighlighter &instance();

    HighlightResult parse(const QString &code, const QString &languageName);

    CodeHighlighter();
    ~CodeHighlighter();
    CodeHighlighter(const CodeHighlighter &) = delete;
    CodeHighlighter &operator=(const CodeHighlighter &) = delete;

private:
    QJSValue evaluateModule(const QString &resourcePath);
    bool load(const QString &module);

    QJSEngine _engine;
    QJSValue _hljs;
    QJSValue _flatten;
    QSet<QString> _loaded;
    QSet<QString> _missing;
};

} // namespace editor
