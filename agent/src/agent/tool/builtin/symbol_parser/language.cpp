/*
 * Maps a path to a language by its ending, and a language to its display name and parser through a
 * single table. detectLanguage reads the endings, while languageDisplayName and createSymbolParser
 * both go through entryFor, so a language's name and parser cannot drift apart. A new language
 * needs a row in kLanguages, and endings if it is to be detected from a path.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include "agent/src/agent/tool/builtin/symbol_parser/c_cpp_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/dart_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/generic_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/go_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/java_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/js_ts_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/python_parser.h"
#include "agent/src/agent/tool/builtin/symbol_parser/rust_parser.h"

namespace agent {
namespace {

using Factory = std::unique_ptr<SymbolParser> (*)(QString content);

// Fits parsers that are built from the text alone. JsTsParser also takes a flag, so its rows use
// lambdas, which capture nothing and therefore still convert to a Factory pointer.
template<typename Parser>
std::unique_ptr<SymbolParser> make(QString content)
{
    return std::make_unique<Parser>(std::move(content));
}

struct LanguageEntry
{
    Language language;
    const char *displayName;
    Factory factory;
};

// One row per language: what the outline shows and which parser reads it.
const LanguageEntry kLanguages[] = {
    {Language::dart, "Dart", make<DartParser>},
    {Language::python, "Python", make<PythonParser>},
    {Language::javascript, "JavaScript", [](QString c) -> std::unique_ptr<SymbolParser> {
         return std::make_unique<JsTsParser>(std::move(c), false);
     }},
    {Language::typescript, "TypeScript", [](QString c) -> std::unique_ptr<SymbolParser> {
         return std::make_unique<JsTsParser>(std::move(c), true);
     }},
    {Language::java, "Java", make<JavaParser>},
    {Language::cpp, "C/C++", make<CCppParser>},
    {Language::go, "Go", make<GoParser>},
    {Language::rust, "Rust", make<RustParser>},
    {Language::kotlin, "Kotlin", make<GenericParser>},
    {Language::swift, "Swift", make<GenericParser>},
    {Language::c, "C", make<CCppParser>},
    {Language::unknown, "Unknown", make<GenericParser>},
};

// Tried in this order; the first ending that fits wins.
const struct
{
    // The dot is part of the ending, so "main.cc" does not fit ".c". Endings are compared with a
    // lower-cased path and must be written in lower case.
    const char *ending;
    Language language;
} kEndings[] = {
    {".dart", Language::dart},   {".py", Language::python},      {".ts", Language::typescript},
    {".tsx", Language::typescript}, {".js", Language::javascript}, {".jsx", Language::javascript},
    {".mjs", Language::javascript}, {".java", Language::java},    {".kt", Language::kotlin},
    {".kts", Language::kotlin},  {".swift", Language::swift},    {".cpp", Language::cpp},
    {".hpp", Language::cpp},     {".cc", Language::cpp},         {".cxx", Language::cpp},
    {".hxx", Language::cpp},     {".c", Language::c},            {".go", Language::go},
    {".rs", Language::rust},     {".h", Language::cpp},
};

// Always returns a row, so callers need no check for a missing language.
const LanguageEntry &entryFor(Language language)
{
    for (const LanguageEntry &entry : kLanguages) {
        if (entry.language == language)
            return entry;
    }
    // The fallback is the last row by position, so the unknown entry has to stay at the end of
    // kLanguages.
    return kLanguages[std::size(kLanguages) - 1];
}

} // namespace

Language detectLanguage(const QString &path)
{
    // Makes "Main.JAVA" match ".java".
    const QString lower = path.toLower();
    for (const auto &row : kEndings) {
        if (lower.endsWith(QLatin1String(row.ending)))
            return row.language;
    }
    return Language::unknown;
}

QString languageDisplayName(Language language)
{
    return QLatin1String(entryFor(language).displayName);
}

// Takes over the text and moves it into the new parser, which the caller then owns.
std::unique_ptr<SymbolParser> createSymbolParser(Language language, QString content)
{
    return entryFor(language).factory(std::move(content));
}

} // namespace agent
