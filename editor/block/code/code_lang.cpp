/*
 * Holds the language names the picker offers and the highlighter module behind each. The two name
 * lists and the overrides are joined into one table on first use; after that, codeLanguageNames()
 * hands out its ordered list and codeLanguageMode() looks names up in its hash. A new language
 * needs an entry in a name list, and an override as well when its module is called something else.
 */
#include "editor/block/code/code_lang.h"

#include <QHash>

namespace editor {

namespace {

// The picker's built-in names, each served by the highlighter module of the
// same name, except where the table below says otherwise.
const char *const kBuiltinLanguages[] = {
    "abnf", "accesslog", "actionscript", "ada", "angelscript", "apache", "applescript", "arcade", "arduino",
    "armasm", "asciidoc", "aspectj", "autohotkey", "autoit", "avrasm", "awk", "axapta", "bash", "basic", "bnf",
    "brainfuck", "c", "cal", "capnproto", "ceylon", "clean", "clojure-repl", "clojure", "cmake",
    "coffeescript", "coq", "cos", "cpp", "crmsh", "crystal", "cs", "csp", "css", "d", "dart", "delphi", "diff",
    "django", "dns", "dockerfile", "dos", "dsconfig", "dts", "dust", "ebnf", "elixir", "elm", "erb",
    "erlang-repl", "erlang", "excel", "fix", "flix", "fortran", "fsharp", "gams", "gauss", "gcode", "gherkin",
    "glsl", "gml", "go", "golo", "gradle", "groovy", "haml", "handlebars", "haskell", "haxe", "hsp",
    "htmlbars", "http", "hy", "inform7", "ini", "irpf90", "isbl", "java", "javascript", "jboss-cli", "js",
    "json", "julia-repl", "julia", "kotlin", "lasso", "ldif", "leaf", "less", "lisp", "livecodeserver",
    "livescript", "llvm", "lsl", "lua", "makefile", "markdown", "mathematica", "matlab", "maxima", "mel",
    "mercury", "mipsasm", "mizar", "mojolicious", "monkey", "moonscript", "n1ql", "nginx", "nimrod", "nix",
    "nsis", "objectivec", "ocaml", "openscad", "oxygene", "parser3", "perl", "pf", "pgsql", "php", "plaintext",
    "pony", "powershell", "processing", "profile", "prolog", "properties", "protobuf", "puppet", "purebasic",
    "python", "q", "qml", "r", "reasonml", "rib", "roboconf", "routeros", "rsl", "ruby", "ruleslanguage",
    "rust", "sas", "scala", "scheme", "scilab", "scss", "shell", "smali", "smalltalk", "sml", "sqf", "sql",
    "stan", "stata", "step21", "stylus", "subunit", "swift", "taggerscript", "tap", "tcl", "tex", "thrift",
    "tp", "twig", "typescript", "vala", "vbnet", "vbscript-html", "vbscript", "verilog", "vhdl", "vim",
    "x86asm", "xl", "xml", "xquery", "yaml", "zephir"
};

// Added after the built-in names, so these stand at the end of the picker's list.
const char *const kCommunityLanguages[] = {"vue", "graphql", "gn", "solidity"};

// "c" has always meant the 1C language here; the others are names the
// highlighter renamed or folded into another module.
const QHash<QString, QString> &moduleOverrides()
{
    // The values must be the names of highlighter language files, since the highlighter builds a
    // resource path from them. A key has an effect only if it also stands in one of the name
    // lists.
    static const QHash<QString, QString> table{
        {QStringLiteral("c"), QStringLiteral("1c")},
        {QStringLiteral("js"), QStringLiteral("javascript")},
        {QStringLiteral("cs"), QStringLiteral("csharp")},
        {QStringLiteral("htmlbars"), QStringLiteral("handlebars")},
        {QStringLiteral("nimrod"), QStringLiteral("nim")},
        {QStringLiteral("tex"), QStringLiteral("latex")},
    };
    return table;
}

// The hash keeps no order, so the names are stored a second time in a list. Both are filled
// together, and each name in the list has an entry in the hash.
struct LanguageTable
{
    QStringList names;
    QHash<QString, LanguageMode> modes;
};

const LanguageTable &table()
{
    // Built by the first call and constant from then on, so references into it stay valid until
    // the program ends.
    static const LanguageTable built = [] {
        LanguageTable t;
        auto add = [&t](const char *raw) {
            const QString name = QString::fromLatin1(raw);
            t.names << name;
            // The second argument is the default for names without an override: "cpp" maps to
            // "cpp", "js" to "javascript". Two names may therefore share a module, as "js" and
            // "javascript" do.
            t.modes.insert(name, LanguageMode{moduleOverrides().value(name, name)});
        };
        for (const char *name : kBuiltinLanguages)
            add(name);
        for (const char *name : kCommunityLanguages)
            add(name);
        return t;
    }();
    return built;
}

} // namespace

const QStringList &codeLanguageNames()
{
    return table().names;
}

std::optional<LanguageMode> codeLanguageMode(const QString &name)
{
    // Only offered names are found, not module names: "nimrod" gives the module "nim", while "nim"
    // itself gives none.
    auto it = table().modes.constFind(name);
    if (it == table().modes.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace editor
