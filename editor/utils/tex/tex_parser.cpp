/*
 * Turns formula source into a tree of TexNode by recursive descent over a single cursor, _i.
 * parseTex() starts a Parser; parseRow() collects atoms and scripts until the terminator its
 * caller asked for, and parseAtom() handles one character, group or command, going back into
 * parseRow() for braces, \left and \begin. A row leaves its terminator unread, so the method that
 * opened a construct also consumes its end. Static tables map command names to characters and
 * decide the node kind. The first error is thrown as ParseError, abandons the whole formula and
 * comes out of parseTex() as text.
 */
#include "editor/utils/tex/tex_parser.h"

#include <QHash>
#include <QSet>

namespace editor::tex {

namespace {

struct ParseError
{
    QString message;
};

// Keys are command names without the backslash. The punctuation keys at the end work because
// readCommandName() returns a single character for a non-letter, so \% looks up "%".
const QHash<QString, QString> &symbols()
{
    static const QHash<QString, QString> table{
        {"alpha", "α"}, {"beta", "β"}, {"gamma", "γ"}, {"delta", "δ"}, {"epsilon", "ϵ"}, {"varepsilon", "ε"},
        {"zeta", "ζ"}, {"eta", "η"}, {"theta", "θ"}, {"vartheta", "ϑ"}, {"iota", "ι"}, {"kappa", "κ"},
        {"lambda", "λ"}, {"mu", "μ"}, {"nu", "ν"}, {"xi", "ξ"}, {"pi", "π"}, {"varpi", "ϖ"}, {"rho", "ρ"},
        {"varrho", "ϱ"}, {"sigma", "σ"}, {"varsigma", "ς"}, {"tau", "τ"}, {"upsilon", "υ"}, {"phi", "ϕ"},
        {"varphi", "φ"}, {"chi", "χ"}, {"psi", "ψ"}, {"omega", "ω"}, {"Gamma", "Γ"}, {"Delta", "Δ"},
        {"Theta", "Θ"}, {"Lambda", "Λ"}, {"Xi", "Ξ"}, {"Pi", "Π"}, {"Sigma", "Σ"}, {"Upsilon", "Υ"},
        {"Phi", "Φ"}, {"Psi", "Ψ"}, {"Omega", "Ω"},
        {"times", "×"}, {"div", "÷"}, {"cdot", "·"}, {"pm", "±"}, {"mp", "∓"}, {"leq", "≤"}, {"le", "≤"},
        {"geq", "≥"}, {"ge", "≥"}, {"neq", "≠"}, {"ne", "≠"}, {"approx", "≈"}, {"equiv", "≡"}, {"sim", "∼"},
        {"propto", "∝"}, {"infty", "∞"}, {"partial", "∂"}, {"nabla", "∇"}, {"to", "→"}, {"rightarrow", "→"},
        {"leftarrow", "←"}, {"Rightarrow", "⇒"}, {"Leftarrow", "⇐"}, {"leftrightarrow", "↔"},
        {"Leftrightarrow", "⇔"}, {"mapsto", "↦"}, {"in", "∈"}, {"notin", "∉"}, {"ni", "∋"}, {"subset", "⊂"},
        {"supset", "⊃"}, {"subseteq", "⊆"}, {"supseteq", "⊇"}, {"cup", "∪"}, {"cap", "∩"}, {"forall", "∀"},
        {"exists", "∃"}, {"emptyset", "∅"}, {"cdots", "⋯"}, {"ldots", "…"}, {"dots", "…"}, {"vdots", "⋮"},
        {"ddots", "⋱"}, {"prime", "′"}, {"circ", "∘"}, {"angle", "∠"}, {"perp", "⊥"}, {"parallel", "∥"},
        {"neg", "¬"}, {"wedge", "∧"}, {"vee", "∨"}, {"oplus", "⊕"}, {"otimes", "⊗"}, {"ast", "∗"}, {"star", "⋆"},
        {"langle", "⟨"}, {"rangle", "⟩"}, {"{", "{"}, {"}", "}"}, {"|", "‖"}, {"%", "%"}, {"#", "#"},
        {"&", "&"}, {"_", "_"}, {"$", "$"},
    };
    return table;
}

// Each value is one UTF-16 unit, which the renderer tests to tell an enlarged sign from a
// spelled-out name such as lim.
const QHash<QString, QString> &bigOperators()
{
    static const QHash<QString, QString> table{
        {"sum", "∑"}, {"prod", "∏"}, {"coprod", "∐"}, {"int", "∫"}, {"iint", "∬"}, {"iiint", "∭"},
        {"oint", "∮"}, {"bigcup", "⋃"}, {"bigcap", "⋂"},
    };
    return table;
}

const QSet<QString> &functionNames()
{
    static const QSet<QString> names{"sin", "cos", "tan", "cot", "sec", "csc", "arcsin", "arccos", "arctan",
                                     "sinh", "cosh", "tanh", "log", "ln", "lg", "exp", "det", "dim", "ker",
                                     "gcd", "deg", "arg", "Pr"};
    return names;
}

// Become BigOp nodes with limits set, so \lim_{x} puts its subscript underneath.
const QSet<QString> &limitFunctions()
{
    static const QSet<QString> names{"lim", "max", "min", "sup", "inf", "limsup", "liminf"};
    return names;
}

const QHash<QString, std::pair<QString, QString>> &environments()
{
    static const QHash<QString, std::pair<QString, QString>> table{
        {"matrix", {"", ""}}, {"pmatrix", {"(", ")"}}, {"bmatrix", {"[", "]"}}, {"Bmatrix", {"{", "}"}},
        {"vmatrix", {"|", "|"}}, {"Vmatrix", {"‖", "‖"}}, {"cases", {"{", ""}}, {"aligned", {"", ""}},
    };
    return table;
}

class Parser
{
public:
    // A nested parser is given the depth of the outer one, so both count against the same limit.
    explicit Parser(const QString &source, int depth = 0) : _s(source), _depth(depth) {}

    TexNode parseAll()
    {
        TexNode row = parseRow(Stop::End);
        if (_i < _s.size())
            fail(QStringLiteral("多余的 “}”"));
        return row;
    }

private:
    // Names the construct a row sits in, and with it the terminator that may end the row. Any
    // other terminator met there is an error, which is how mismatched pairs are found.
    enum class Stop { End, Brace, Right, Environment };

    [[noreturn]] void fail(const QString &message) { throw ParseError{message}; }

    void skipSpaces()
    {
        while (_i < _s.size() && _s[_i].isSpace())
            ++_i;
    }

    // A name is a run of letters or exactly one other character: \alpha2 gives "alpha" and leaves
    // the 2, \{ gives "{". Spaces after the name stay unread.
    QString readCommandName()
    {
        // At the backslash.
        ++_i;
        if (_i >= _s.size())
            fail(QStringLiteral("公式以 “\\” 结尾"));
        if (!_s[_i].isLetter())
            return QString(_s[_i++]);
        const qsizetype start = _i;
        while (_i < _s.size() && _s[_i].isLetter())
            ++_i;
        return _s.mid(start, _i - start);
    }

    // Looks ahead without moving _i. The letter check after the name keeps \rightarrow from being
    // taken for \right.
    bool atCommand(const char *name) const
    {
        const QString want = QLatin1Char('\\') + QLatin1String(name);
        if (!_s.mid(_i).startsWith(want))
            return false;
        const qsizetype after = _i + want.size();
        return after >= _s.size() || !_s[after].isLetter();
    }

    // Returns with _i on the terminator, or at the end of input for Stop::End. Callers rely on
    // this and step over the terminator without testing for it again.
    TexNode parseRow(Stop stop)
    {
        // Formulas come from synced notes; a runaway nesting must not
        // exhaust the stack of the layout either.
        if (++_depth > kMaxDepth)
            fail(QStringLiteral("公式嵌套过深"));
        // Lowers the count on each return and also when a nested call throws.
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{_depth};
        TexNode row;
        row.kind = TexNode::Kind::Row;
        for (;;) {
            skipSpaces();
            if (_i >= _s.size()) {
                if (stop == Stop::Brace)
                    fail(QStringLiteral("缺少 “}”"));
                if (stop == Stop::Right)
                    fail(QStringLiteral("“\\left” 缺少对应的 “\\right”"));
                if (stop == Stop::Environment)
                    fail(QStringLiteral("环境缺少 “\\end”"));
                return row;
            }
            const QChar c = _s[_i];
            if (c == QLatin1Char('}')) {
                if (stop != Stop::Brace)
                    fail(QStringLiteral("多余的 “}”"));
                return row;
            }
            if (stop == Stop::Right && atCommand("right"))
                return row;
            if (atCommand("right"))
                fail(QStringLiteral("“\\right” 缺少对应的 “\\left”"));
            // Only the row directly inside the environment accepts these. In a brace group within
            // a cell the stop is Brace, so an & there reaches the error below.
            if (stop == Stop::Environment && (c == QLatin1Char('&') || _s.mid(_i).startsWith(QLatin1String("\\\\")) || atCommand("end")))
                return row;
            if (c == QLatin1Char('&'))
                fail(QStringLiteral("“&” 只能用在矩阵中"));
            if (atCommand("end"))
                fail(QStringLiteral("“\\end” 缺少对应的 “\\begin”"));
            if (c == QLatin1Char('^') || c == QLatin1Char('_')) {
                TexNode base;
                // The atom before the sign becomes the base. In x_1^2 the underscore wraps x in a
                // Scripts node, and the caret then finds that node last in the row and fills its
                // free slot. With nothing before the sign, as in ^2, the base stays an empty row.
                if (!row.children.empty() && row.children.back().kind != TexNode::Kind::Scripts) {
                    base = std::move(row.children.back());
                    row.children.pop_back();
                } else if (!row.children.empty()) {
                    TexNode &last = row.children.back();
                    attachScript(last);
                    continue;
                }
                TexNode scripts;
                scripts.kind = TexNode::Kind::Scripts;
                scripts.children = {std::move(base), TexNode(), TexNode()};
                attachScript(scripts);
                row.children.push_back(std::move(scripts));
                continue;
            }
            row.children.push_back(parseAtom());
        }
    }

    // Reads one script into slot 1 or 2. The flag is tested before the argument is parsed, so
    // x^1^2 fails at the second caret instead of overwriting the 1.
    void attachScript(TexNode &scripts)
    {
        const bool sup = _s[_i] == QLatin1Char('^');
        ++_i;
        if (sup ? scripts.hasSup : scripts.hasSub)
            fail(sup ? QStringLiteral("重复的上标") : QStringLiteral("重复的下标"));
        skipSpaces();
        if (_i >= _s.size())
            fail(QStringLiteral("上标或下标缺少内容"));
        // x^{} also gives an empty row, so the flag is what tells a written script from an absent
        // one.
        scripts.children[sup ? 1 : 2] = parseArgumentAtom();
        (sup ? scripts.hasSup : scripts.hasSub) = true;
    }

    // A group or one atom, as taken by scripts and command arguments.
    TexNode parseArgumentAtom()
    {
        // Only one atom is taken, so \frac12 is one half and x^23 raises just the 2.
        skipSpaces();
        if (_i >= _s.size())
            fail(QStringLiteral("命令缺少参数"));
        const QChar c = _s[_i];
        // parseAtom() would accept these four as ordinary symbols, so \frac{a}} or x^_ has to be
        // stopped here.
        if (c == QLatin1Char('}') || c == QLatin1Char('^') || c == QLatin1Char('_') || c == QLatin1Char('&'))
            fail(QStringLiteral("命令缺少参数"));
        return parseAtom();
    }

    TexNode parseGroup()
    {
        ++_i;
        TexNode row = parseRow(Stop::Brace);
        ++_i;
        return row;
    }

    // Copies the text between the braces unchanged, spaces included. Inner pairs are counted and
    // kept: {a{b}c} yields a{b}c. Commands inside are not interpreted, so \text{\alpha} holds the
    // literal characters.
    QString readRawGroup()
    {
        skipSpaces();
        if (_i >= _s.size() || _s[_i] != QLatin1Char('{'))
            fail(QStringLiteral("命令缺少参数"));
        const qsizetype start = ++_i;
        int depth = 1;
        while (_i < _s.size()) {
            if (_s[_i] == QLatin1Char('{'))
                ++depth;
            else if (_s[_i] == QLatin1Char('}') && --depth == 0)
                break;
            ++_i;
        }
        if (_i >= _s.size())
            fail(QStringLiteral("缺少 “}”"));
        return _s.mid(start, _i++ - start);
    }

    // A dot stands for no delimiter and gives an empty string, which the renderer turns into a
    // narrow gap; \left. x \right| therefore draws just the right bar.
    QString readDelimiter()
    {
        skipSpaces();
        if (_i >= _s.size())
            fail(QStringLiteral("缺少括号"));
        if (_s[_i] == QLatin1Char('\\')) {
            const QString name = readCommandName();
            if (name == QLatin1String("{") || name == QLatin1String("}"))
                return name;
            if (name == QLatin1String("|"))
                return QStringLiteral("‖");
            if (name == QLatin1String("langle"))
                return QStringLiteral("⟨");
            if (name == QLatin1String("rangle"))
                return QStringLiteral("⟩");
            fail(QStringLiteral("不支持的括号：\\") + name);
        }
        const QChar c = _s[_i++];
        if (QStringLiteral("()[]|./").contains(c))
            return c == QLatin1Char('.') ? QString() : QString(c);
        fail(QStringLiteral("不支持的括号：") + c);
    }

    TexNode symbol(const QString &text, bool italic)
    {
        TexNode n;
        n.kind = TexNode::Kind::Symbol;
        n.text = text;
        n.italic = italic;
        return n;
    }

    // Callers make sure that a character is left. Each successful path moves _i forward, which is
    // what lets the loop in parseRow() end.
    TexNode parseAtom()
    {
        const QChar c = _s[_i];
        if (c == QLatin1Char('{'))
            return parseGroup();
        if (c != QLatin1Char('\\')) {
            ++_i;
            QString text(c);
            if (c.isHighSurrogate() && _i < _s.size())
                text += _s[_i++];
            return symbol(text, c.isLetter() && c.unicode() < 0x80);
        }
        const QString name = readCommandName();
        if (auto it = symbols().constFind(name); it != symbols().constEnd()) {
            // The range runs from α to ϵ and takes in variant forms such as ϑ and ϕ. Capital Greek
            // letters lie below it and stay upright, as do operators.
            const bool greekLower = it->size() == 1 && it->at(0).unicode() >= 0x3B1 && it->at(0).unicode() <= 0x3F5;
            return symbol(*it, greekLower);
        }
        if (auto it = bigOperators().constFind(name); it != bigOperators().constEnd()) {
            TexNode n;
            n.kind = TexNode::Kind::BigOp;
            n.text = *it;
            // The integral names all contain "int", so their scripts go to the side; sums,
            // products and unions get them above and below.
            n.limits = !name.contains(QLatin1String("int"));
            return n;
        }
        if (limitFunctions().contains(name)) {
            TexNode n;
            n.kind = TexNode::Kind::BigOp;
            n.text = name;
            n.limits = true;
            return n;
        }
        if (functionNames().contains(name)) {
            TexNode n;
            n.kind = TexNode::Kind::Text;
            n.text = name;
            return n;
        }
        if (name == QLatin1String("frac") || name == QLatin1String("dfrac") || name == QLatin1String("tfrac")
            || name == QLatin1String("binom")) {
            TexNode n;
            n.kind = TexNode::Kind::Frac;
            n.bar = name != QLatin1String("binom");
            n.children.push_back(parseArgumentAtom());
            n.children.push_back(parseArgumentAtom());
            // \binom is a fraction without its bar inside a pair of parentheses. Returning the
            // outer node makes a following script apply to the whole.
            if (!n.bar) {
                TexNode d;
                d.kind = TexNode::Kind::Delimited;
                d.open = QStringLiteral("(");
                d.close = QStringLiteral(")");
                d.children.push_back(std::move(n));
                return d;
            }
            return n;
        }
        if (name == QLatin1String("sqrt")) {
            TexNode n;
            n.kind = TexNode::Kind::Sqrt;
            skipSpaces();
            TexNode index;
            bool hasIndex = false;
            if (_i < _s.size() && _s[_i] == QLatin1Char('[')) {
                // The first ] ends the index. For \sqrt[3]{x} the nested parser gets just "3", and
                // an error inside it leaves through the same exception.
                const qsizetype close = _s.indexOf(QLatin1Char(']'), _i);
                if (close < 0)
                    fail(QStringLiteral("根号的次数缺少 “]”"));
                index = Parser(_s.mid(_i + 1, close - _i - 1), _depth).parseAll();
                hasIndex = true;
                _i = close + 1;
            }
            // The body goes first although the index comes first in the source, because the
            // renderer reads child 0 as the body.
            n.children.push_back(parseArgumentAtom());
            if (hasIndex)
                n.children.push_back(std::move(index));
            return n;
        }
        if (name == QLatin1String("text") || name == QLatin1String("mathrm") || name == QLatin1String("operatorname")
            || name == QLatin1String("textrm") || name == QLatin1String("mathbf")) {
            TexNode n;
            n.kind = TexNode::Kind::Text;
            n.text = readRawGroup();
            return n;
        }
        if (name == QLatin1String("overline") || name == QLatin1String("bar")) {
            TexNode n;
            n.kind = TexNode::Kind::Overline;
            n.children.push_back(parseArgumentAtom());
            return n;
        }
        // parseRow(Stop::Right) returns only in front of \right, so the name read afterwards is
        // dropped unchecked.
        if (name == QLatin1String("left")) {
            TexNode n;
            n.kind = TexNode::Kind::Delimited;
            n.open = readDelimiter();
            n.children.push_back(parseRow(Stop::Right));
            readCommandName();
            n.close = readDelimiter();
            return n;
        }
        if (name == QLatin1String("begin"))
            return parseEnvironment();
        const std::pair<const char *, double> spaces[] = {{",", 0.17}, {":", 0.22}, {";", 0.28}, {"!", -0.17},
                                                          {" ", 0.33}, {"quad", 1.0}, {"qquad", 2.0}};
        for (const auto &[spaceName, em] : spaces) {
            if (name == QLatin1String(spaceName)) {
                TexNode n;
                n.kind = TexNode::Kind::Space;
                n.em = em;
                return n;
            }
        }
        fail(QStringLiteral("未知命令：\\") + name);
    }

    TexNode parseEnvironment()
    {
        const QString env = readRawGroup();
        auto it = environments().constFind(env);
        if (it == environments().constEnd())
            fail(QStringLiteral("不支持的环境：") + env);
        TexNode matrix;
        matrix.kind = TexNode::Kind::Matrix;
        TexNode row;
        for (;;) {
            row.children.push_back(parseRow(Stop::Environment));
            // _i is inside the source here, since a row in an environment throws at the end of
            // input.
            if (_s[_i] == QLatin1Char('&')) {
                ++_i;
                continue;
            }
            matrix.children.push_back(std::move(row));
            row = TexNode();
            if (_s.mid(_i).startsWith(QLatin1String("\\\\"))) {
                _i += 2;
                continue;
            }
            break;
        }
        readCommandName();
        if (readRawGroup() != env)
            fail(QStringLiteral("“\\begin{") + env + QStringLiteral("}” 与 “\\end” 不匹配"));
        // A trailing "\\" leaves one empty row behind.
        if (matrix.children.size() > 1 && matrix.children.back().children.size() == 1
            && matrix.children.back().children.front().children.empty())
            matrix.children.pop_back();
        if (it->first.isEmpty() && it->second.isEmpty())
            return matrix;
        TexNode delimited;
        delimited.kind = TexNode::Kind::Delimited;
        delimited.open = it->first;
        delimited.close = it->second;
        delimited.children.push_back(std::move(matrix));
        return delimited;
    }

    // Counts nested rows, not characters. The outermost row is level 1, so the 65th level is the
    // one that throws.
    static constexpr int kMaxDepth = 64;

    const QString _s;
    qsizetype _i = 0;
    int _depth = 0;
};

} // namespace

// Sets either root or error. Blank input is refused up front because parseAll() would accept it as
// an empty row. Only ParseError is caught; other exceptions pass through to the caller.
TexParseResult parseTex(const QString &source)
{
    TexParseResult result;
    if (source.trimmed().isEmpty()) {
        result.error = QStringLiteral("公式为空");
        return result;
    }
    try {
        result.root = Parser(source).parseAll();
    } catch (const ParseError &error) {
        result.error = error.message;
    }
    return result;
}

} // namespace editor::tex
