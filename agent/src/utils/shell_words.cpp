#include "agent/src/utils/shell_words.h"

#include <QSet>

namespace agent {
namespace {

bool isOperatorStart(QChar c)
{
    return c == u'&' || c == u'|' || c == u';' || c == u'<' || c == u'>' || c == u'(' || c == u')' || c == u'\n';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isNameStart(QChar c)
{
    return c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

bool isAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

struct PendingHereDoc
{
    qsizetype targetToken;
    QString delimiter;
    bool stripTabs;
    bool quoted;
};

class Tokenizer
{
public:
    explicit Tokenizer(const QString &line) : _s(line) {}

    QList<ShellToken> run()
    {
        while (_i < _s.size()) {
            const QChar c = _s.at(_i);
            if (_inWord) {
                if (isBlank(c)) {
                    endWord();
                    ++_i;
                } else if (isOperatorStart(c)) {
                    endWord();
                } else {
                    wordChar();
                }
                continue;
            }
            if (isBlank(c)) {
                ++_i;
            } else if (c == u'\\' && peek(1) == u'\n') {
                _i += 2; // a line continuation between words
            } else if (c == u'#') {
                // A comment runs to the line break, which still ends the command.
                while (_i < _s.size() && _s.at(_i) != u'\n')
                    ++_i;
            } else if (isOperatorStart(c)) {
                readOperator(QString());
            } else {
                _inWord = true;
                _word = ShellWord();
                wordChar();
            }
        }
        if (_inWord)
            endWord();
        if (!_hereDocs.isEmpty())
            unbalanced = true;
        return _tokens;
    }

    bool unbalanced = false;

private:
    QChar peek(qsizetype ahead) const
    {
        const qsizetype at = _i + ahead;
        return at < _s.size() ? _s.at(at) : QChar();
    }

    void wordChar()
    {
        const QChar c = _s.at(_i);
        if (c == u'\\') {
            if (peek(1) == u'\n') {
                _word.raw += _s.mid(_i, 2);
                _i += 2;
                return;
            }
            if (_i + 1 >= _s.size()) {
                // A lone backslash at the very end stays, as sh -c keeps it.
                _word.text += c;
                _word.raw += c;
                ++_i;
                return;
            }
            _word.quoted = true;
            _word.text += peek(1);
            _word.raw += _s.mid(_i, 2);
            _i += 2;
            return;
        }
        if (c == u'\'') {
            _word.quoted = true;
            const qsizetype end = _s.indexOf(u'\'', _i + 1);
            if (end < 0) {
                unbalanced = true;
                _word.text += _s.mid(_i + 1);
                _word.raw += _s.mid(_i);
                _i = _s.size();
                return;
            }
            _word.text += _s.mid(_i + 1, end - _i - 1);
            _word.raw += _s.mid(_i, end - _i + 1);
            _i = end + 1;
            return;
        }
        if (c == u'"') {
            _word.quoted = true;
            const qsizetype start = _i;
            ++_i;
            while (_i < _s.size() && _s.at(_i) != u'"') {
                const QChar d = _s.at(_i);
                if (d == u'\\' && _i + 1 < _s.size()) {
                    const QChar e = _s.at(_i + 1);
                    if (e == u'$' || e == u'`' || e == u'"' || e == u'\\') {
                        _word.text += e;
                        _i += 2;
                    } else if (e == u'\n') {
                        _i += 2;
                    } else {
                        _word.text += d;
                        ++_i;
                    }
                } else if (d == u'$' || d == u'`') {
                    expansion();
                } else {
                    _word.text += d;
                    ++_i;
                }
            }
            if (_i >= _s.size())
                unbalanced = true;
            else
                ++_i;
            _word.raw += _s.mid(start, _i - start);
            return;
        }
        if (c == u'$' || c == u'`') {
            const qsizetype start = _i;
            expansion();
            _word.raw += _s.mid(start, _i - start);
            return;
        }
        if (c == u'*' || c == u'?' || c == u'[')
            _word.globs = true;
        if (c == u'~' && _word.raw.isEmpty())
            _word.expands = true;
        _word.text += c;
        _word.raw += c;
        ++_i;
    }

    // Reads one $... or `...` expansion at _i; its text stays in the word as written.
    void expansion()
    {
        const qsizetype start = _i;
        const QChar c = _s.at(_i);
        if (c == u'`') {
            _word.substitutes = true;
            qsizetype j = _i + 1;
            while (j < _s.size() && _s.at(j) != u'`')
                j += _s.at(j) == u'\\' ? 2 : 1;
            if (j >= _s.size())
                unbalanced = true;
            _i = std::min(j + 1, _s.size());
        } else {
            const QChar next = peek(1);
            if (next == u'(') {
                if (peek(2) == u'(')
                    _word.expands = true; // arithmetic; it may still hold a substitution
                else
                    _word.substitutes = true;
                _i = closing(_i + 1, u'(', u')');
            } else if (next == u'{') {
                _word.expands = true;
                _i = closing(_i + 1, u'{', u'}');
            } else if (isNameStart(next)) {
                _word.expands = true;
                _i += 1;
                while (_i < _s.size() && isNameChar(_s.at(_i)))
                    ++_i;
            } else if (!next.isNull() && QStringLiteral("0123456789@*#?$!-").contains(next)) {
                _word.expands = true;
                _i += 2;
            } else {
                ++_i; // a lone "$" is literal
            }
        }
        const QString piece = _s.mid(start, _i - start);
        if (piece.size() > 2 && (piece.mid(1).contains(QStringLiteral("$(")) || piece.mid(1).contains(u'`')))
            _word.substitutes = true;
        _word.text += piece;
    }

    // The index after the bracket that closes the one at `open`, quotes honoured.
    qsizetype closing(qsizetype open, QChar opening, QChar closer)
    {
        int depth = 0;
        qsizetype j = open;
        while (j < _s.size()) {
            const QChar d = _s.at(j);
            if (d == u'\\') {
                j += 2;
                continue;
            }
            if (d == u'\'') {
                const qsizetype end = _s.indexOf(u'\'', j + 1);
                if (end < 0)
                    break;
                j = end + 1;
                continue;
            }
            if (d == opening)
                ++depth;
            else if (d == closer && --depth == 0)
                return j + 1;
            ++j;
        }
        unbalanced = true;
        return _s.size();
    }

    void endWord()
    {
        _inWord = false;
        const bool ioNumber = !_word.quoted && isAllDigits(_word.raw) && _i < _s.size()
                              && (_s.at(_i) == u'<' || _s.at(_i) == u'>');
        if (ioNumber) {
            readOperator(_word.raw);
            return;
        }
        ShellToken token;
        token.word = _word;
        _tokens << token;
        if (_tokens.size() >= 2) {
            const ShellToken &previous = _tokens.at(_tokens.size() - 2);
            if (previous.kind == ShellToken::Kind::op
                && (previous.word.text == u"<<" || previous.word.text == u"<<-")) {
                _hereDocs << PendingHereDoc{_tokens.size() - 1, _word.text, previous.word.text == u"<<-",
                                            _word.quoted};
            }
        }
    }

    void readOperator(const QString &ioNumber)
    {
        static const char *const operators[] = {"<<-", "&&", "||", ";;", "<<", "<&", "<>", ">>", ">&", ">|",
                                                "&",   "|",  ";",  "<",  ">",  "(",  ")",  "\n"};
        QString op;
        for (const char *candidate : operators) {
            const QString text = QString::fromLatin1(candidate);
            if (_s.mid(_i, text.size()) == text) {
                op = text;
                break;
            }
        }
        _i += op.size();
        ShellToken token;
        token.kind = ShellToken::Kind::op;
        token.word.text = op;
        token.word.raw = ioNumber + op;
        token.ioNumber = ioNumber;
        _tokens << token;
        if (op == u"\n")
            readHereDocs();
    }

    // Bodies of here-documents follow the line that named them; they are data,
    // except that an unquoted delimiter lets the body's substitutions run.
    void readHereDocs()
    {
        for (const PendingHereDoc &doc : std::as_const(_hereDocs)) {
            bool closed = false;
            while (_i < _s.size()) {
                qsizetype end = _s.indexOf(u'\n', _i);
                if (end < 0)
                    end = _s.size();
                QString bodyLine = _s.mid(_i, end - _i);
                _i = std::min(end + 1, _s.size());
                if (doc.stripTabs) {
                    while (bodyLine.startsWith(u'\t'))
                        bodyLine.remove(0, 1);
                }
                if (bodyLine == doc.delimiter) {
                    closed = true;
                    break;
                }
                if (!doc.quoted && (bodyLine.contains(QStringLiteral("$(")) || bodyLine.contains(u'`')))
                    _tokens[doc.targetToken].word.substitutes = true;
            }
            if (!closed)
                unbalanced = true;
        }
        _hereDocs.clear();
    }

    const QString &_s;
    qsizetype _i = 0;
    bool _inWord = false;
    ShellWord _word;
    QList<ShellToken> _tokens;
    QList<PendingHereDoc> _hereDocs;
};

bool isReservedWord(const QString &word)
{
    static const QSet<QString> words{"if",    "then",  "else", "elif",  "fi",       "do",     "done", "case", "esac",
                                     "while", "until", "for",  "{",     "}",        "!",      "in",   "select",
                                     "function", "[[", "]]"};
    return words.contains(word);
}

bool isAssignment(const ShellWord &word)
{
    const qsizetype eq = word.raw.indexOf(u'=');
    if (eq <= 0 || !isNameStart(word.raw.at(0)))
        return false;
    for (qsizetype i = 1; i < eq; ++i) {
        if (!isNameChar(word.raw.at(i)))
            return false;
    }
    return true;
}

ShellRedirect::Kind redirectKind(const QString &op, const ShellWord &target)
{
    if (op == u"<")
        return ShellRedirect::Kind::read;
    if (op == u"<>")
        return ShellRedirect::Kind::readWrite;
    if (op == u"<<" || op == u"<<-")
        return ShellRedirect::Kind::hereDoc;
    if (op == u"<&" || op == u">&") {
        if (target.text == u"-" || isAllDigits(target.text))
            return ShellRedirect::Kind::duplicate;
        return op == u"<&" ? ShellRedirect::Kind::read : ShellRedirect::Kind::write;
    }
    return ShellRedirect::Kind::write;
}

} // namespace

QStringList ShellCommand::texts() const
{
    QStringList list;
    for (const ShellWord &word : words)
        list << word.text;
    return list;
}

QString ShellCommand::text() const
{
    return texts().join(u' ');
}

QList<ShellToken> ShellWords::tokenize(const QString &line)
{
    return Tokenizer(line).run();
}

bool ShellWords::isSeparator(const QString &op)
{
    return op == u"&&" || op == u"||" || op == u";" || op == u"&" || op == u"|" || op == u"\n" || op == u";;";
}

bool ShellWords::isRedirection(const QString &op)
{
    return op == u"<" || op == u">" || op == u">>" || op == u">|" || op == u"<>" || op == u"<&" || op == u">&"
           || op == u"<<" || op == u"<<-";
}

ShellLine ShellWords::parse(const QString &line)
{
    Tokenizer tokenizer(line);
    const QList<ShellToken> tokens = tokenizer.run();
    ShellLine parsed;
    parsed.unbalanced = tokenizer.unbalanced;
    ShellCommand current;
    const auto close = [&] {
        if (!current.words.isEmpty() || !current.assignments.isEmpty() || !current.redirects.isEmpty())
            parsed.commands << current;
        current = ShellCommand();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const ShellToken &token = tokens.at(i);
        if (token.kind == ShellToken::Kind::op) {
            const QString &op = token.word.text;
            if (isSeparator(op)) {
                parsed.compound = true;
                close();
            } else if (isRedirection(op)) {
                if (i + 1 >= tokens.size() || tokens.at(i + 1).kind != ShellToken::Kind::word) {
                    parsed.hidden = true;
                    continue;
                }
                const ShellWord &target = tokens.at(++i).word;
                if (target.substitutes)
                    parsed.hidden = true;
                current.redirects << ShellRedirect{redirectKind(op, target), token.word.raw, target};
            } else {
                parsed.hidden = true; // ( and ): subshells, functions, case patterns
            }
            continue;
        }
        const ShellWord &word = token.word;
        if (word.substitutes)
            parsed.hidden = true;
        if (current.words.isEmpty()) {
            if (isAssignment(word)) {
                current.assignments << word;
                continue;
            }
            if (!word.quoted && isReservedWord(word.text))
                parsed.hidden = true;
        }
        current.words << word;
    }
    close();
    return parsed;
}

} // namespace agent
