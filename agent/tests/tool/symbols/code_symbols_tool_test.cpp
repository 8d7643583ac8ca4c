/*
 * Runs the code_symbols tool on files written to a temporary directory and compares the answer
 * text, then checks language detection and the schema the tool declares. The fixture's write puts
 * bytes on disk and returns the path, which the test passes to run as a JSON argument. Failures
 * arrive as ordinary results with isError set and the message as content, so one table can hold
 * both answers and errors.
 */
#include "agent/src/agent/tool/builtin/builtin_tools.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace agent {
namespace {

// Searches the built-in list by name instead of constructing the tool, so these tests also depend
// on its registration there. Returns null when no entry has that name.
std::shared_ptr<AgentTool> codeSymbols()
{
    for (const auto &tool : BuiltinTools::all()) {
        if (tool->name() == QLatin1String("code_symbols"))
            return tool;
    }
    return nullptr;
}

// gtest builds a new fixture for each test, so files of one test are not seen by another. The
// directory is removed with the fixture, and paths from write are of use only until then.
class CodeSymbolsToolTest : public ::testing::Test
{
protected:
    // Takes bytes instead of text so that a test can store input that is not valid UTF-8. The file
    // is opened without text mode, which keeps line ends as given.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = _dir.filePath(name);
        // Closed when the function returns, which flushes the buffered bytes before the tool opens
        // the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Execution is asynchronous; this waits for the result with a limit of twenty seconds, so
    // tests can read it like a plain return value.
    tool::ToolResult run(base::Json arguments)
    {
        return base::test::wait(codeSymbols()->execute(std::move(arguments)), std::chrono::seconds(20));
    }

    QTemporaryDir _dir;
};

// On a Unix system the backslashes belong to a single file name, so this creates one file directly
// in the temporary directory.
TEST_F(CodeSymbolsToolTest, GoldenDartOutline)
{
    // The name after the last backslash is what the header shows.
    const QString path = write(QStringLiteral("C:\\src\\counter.dart"),
                               "class Counter {\n  int increment(int by) {\n    return by + 1;\n  }\n}\n");
    const tool::ToolResult result = run({{"path", path.toStdString()}});
    EXPECT_FALSE(result.isError);
    EXPECT_FALSE(result.metadata);
    // Both symbols are listed because no filter was given. Each takes two lines: type, name,
    // parent in square brackets and line range, then the signature without its source indentation.
    EXPECT_EQ(result.content, QStringLiteral("## Symbols in counter.dart\n"
                                             "Language: Dart | Total: 2\n"
                                             "\n"
                                             "  [class] Counter (line 1-5)\n"
                                             "    class Counter {\n"
                                             "  [method] increment [Counter] (line 2-4)\n"
                                             "    int increment(int by) {"));
}

TEST_F(CodeSymbolsToolTest, AnswersAndFailures)
{
    // Zero bytes get a message of their own, unlike a file with only blanks, which reaches the
    // parser.
    const QString empty = write(QStringLiteral("empty.py"), "");
    // Two line breaks count as three lines. The Kotlin outline has an entry for the line count, so
    // even blank text yields one symbol, while the blank Python file below yields none.
    const QString blanks = write(QStringLiteral("blanks.kt"), "  \n\n");
    const QString blankPython = write(QStringLiteral("blank.py"), "  \n");
    // The bytes 0xff and 0xfe never occur in UTF-8, so the whole file is refused even though its
    // first line holds a good definition.
    const QString invalid = write(QStringLiteral("bad.py"), "def f():\n    \xff\xfe\n");
    // This file and the next one enclose the size limit: exactly kToolReadMaxBytes is still read
    // and one byte more is refused. A long run of x declares nothing, so the accepted file answers
    // that no symbols were found.
    const QString atLimit = write(QStringLiteral("limit.py"), QByteArray(kToolReadMaxBytes, 'x'));
    const QString overLimit = write(QStringLiteral("over.py"), QByteArray(kToolReadMaxBytes + 1, 'x'));
    const QString trait = write(QStringLiteral("t.rs"), "pub trait T {\n    fn f(&self);\n}\n");
    // Never written, so the path does not exist. The temporary directory itself is tried too and
    // gets the same message, since a directory is not a file to read.
    const QString missing = _dir.filePath(QStringLiteral("missing.py"));
    struct Row
    {
        base::Json arguments;
        bool isError;
        QString content; // a prefix for results whose tail is platform text
    } rows[] = {
        {base::Json::object(), true, QStringLiteral("path is required")},
        {{{"path", ""}}, true, QStringLiteral("path is required")},
        {{{"path", missing.toStdString()}}, true, QStringLiteral("File not found: ") + missing},
        {{{"path", _dir.path().toStdString()}}, true, QStringLiteral("File not found: ") + _dir.path()},
        {{{"path", invalid.toStdString()}}, true, QStringLiteral("Failed to read file: ")},
        {{{"path", overLimit.toStdString()}}, true, QStringLiteral("Failed to read file: ")},
        {{{"path", empty.toStdString()}}, false, QStringLiteral("File is empty: ") + empty},
        {{{"path", blankPython.toStdString()}}, false, QStringLiteral("No symbols found matching filters in ") + blankPython},
        {{{"path", atLimit.toStdString()}}, false, QStringLiteral("No symbols found matching filters in ") + atLimit},
        {{{"path", blanks.toStdString()}}, false,
         QStringLiteral("## Symbols in ") + blanks + QStringLiteral("\nLanguage: Kotlin | Total: 1\n\n  [variable] 3 lines (line 1-3)")},
        {{{"path", trait.toStdString()}, {"symbol_type", ""}}, false,
         QStringLiteral("No symbols found matching filters in ") + trait},
        {{{"path", trait.toStdString()}, {"symbol_type", "function"}, {"name_pattern", nullptr}}, false,
         QStringLiteral("## Symbols in ") + trait
             + QStringLiteral("\nLanguage: Rust | Total: 1\n\n  [function] f (line 2-?)\n    fn f(&self);")},
        {{{"path", trait.toStdString()}, {"symbol_type", "trait"}}, false,
         QStringLiteral("## Symbols in ") + trait
             + QStringLiteral("\nLanguage: Rust | Total: 1\n\n  [trait] T (public) (line 1-3)\n    pub trait T {")},
    };
    for (const Row &row : rows) {
        const tool::ToolResult result = run(row.arguments);
        // Rows have no titles, so the dumped arguments tell which one failed.
        EXPECT_EQ(result.isError, row.isError) << row.arguments.dump();
        // The choice depends on the expected text, not on the result, so only rows that ask for it
        // are compared by prefix. The others must match in full, including the path.
        if (row.content.startsWith(QLatin1String("Failed")))
            EXPECT_TRUE(result.content.startsWith(row.content)) << result.content.toStdString();
        else
            EXPECT_EQ(result.content, row.content) << row.arguments.dump();
    }
}

// Covers the two header parts that depend on the path: the name shown and the language. Upper and
// mixed case endings check that case is ignored, and a plain .c is displayed differently from .h.
TEST_F(CodeSymbolsToolTest, HeaderNameAndDisplayedLanguage)
{
    struct Row
    {
        const char *name;
        // Null means that the header shows the path just as it was passed. Only a backslash
        // shortens it: the part after the last one remains, so the first row shows b.py.
        const char *header;
        const char *language;
    } rows[] = {
        {"D:\\a\\b.py", "b.py", "Python"},   {"X.H", nullptr, "C/C++"},       {"x.Dart", nullptr, "Dart"},
        {"notes.txt", nullptr, "Unknown"},   {"a.kt", nullptr, "Kotlin"},     {"b.swift", nullptr, "Swift"},
        {"lib.c", nullptr, "C"},             {"lib.h", nullptr, "C/C++"},     {"Makefile", nullptr, "Unknown"},
    };
    for (const Row &row : rows) {
        // One source mixes a class, a def and an import so that each listed language finds at
        // least one symbol. With none, the answer would be the message without a header.
        const QString path = write(QString::fromUtf8(row.name), "class Foo {}\ndef bar():\n    pass\nimport x\n");
        const tool::ToolResult result = run({{"path", path.toStdString()}});
        // The line break at the end makes the prefix check below cover the whole name, so extra
        // text after it would fail.
        const QString header = QStringLiteral("## Symbols in ") + (row.header ? QString::fromUtf8(row.header) : path) + u'\n';
        EXPECT_TRUE(result.content.startsWith(header)) << result.content.toStdString();
        // The text on both sides of the language pins the full name; otherwise the expected C
        // would also be found in C/C++.
        EXPECT_TRUE(result.content.contains(QStringLiteral("\nLanguage: ") + QLatin1String(row.language) + QStringLiteral(" | Total: ")))
            << row.name << ": " << result.content.toStdString();
    }
}

TEST(CodeSymbolsTool, DetectsLanguageByLowerCasedEnding)
{
    const struct
    {
        const char *path;
        Language language;
    } rows[] = {
        {"a.dart", Language::dart},   {"a.PY", Language::python},      {"a.ts", Language::typescript},
        {"a.tsx", Language::typescript}, {"a.js", Language::javascript}, {"a.JSX", Language::javascript},
        {"a.mjs", Language::javascript}, {"a.java", Language::java},     {"a.kt", Language::kotlin},
        {"a.kts", Language::kotlin},  {"a.swift", Language::swift},     {"a.cpp", Language::cpp},
        {"a.hpp", Language::cpp},     {"a.cc", Language::cpp},          {"a.cxx", Language::cpp},
        {"a.hxx", Language::cpp},     {"a.c", Language::c},             {"a.go", Language::go},
        {"a.rs", Language::rust},     {"a.h", Language::cpp},           {"a.txt", Language::unknown},
        {"README", Language::unknown}, {"dir.py/file", Language::unknown}, {"", Language::unknown},
    };
    for (const auto &row : rows)
        EXPECT_EQ(detectLanguage(QString::fromUtf8(row.path)), row.language) << row.path;
}

TEST(CodeSymbolsTool, SchemaDescriptionAndPermission)
{
    const auto tool = codeSymbols();
    // Stops the test when the lookup returned null, since each check below dereferences the
    // pointer.
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool->requiresPermission());
    EXPECT_EQ(tool->permissionType(), QStringLiteral("code_symbols"));
    EXPECT_FALSE(tool->permissionArgKey());
    // Only the start and the end of the description are pinned, so wording in between can change
    // without touching this test.
    EXPECT_TRUE(tool->description().startsWith(QStringLiteral("解析源代码文件中的代码符号")));
    EXPECT_TRUE(tool->description().endsWith(QStringLiteral("macro, decorator, impl")));
    const base::Json schema = tool->inputJsonSchema();
    // The expected literal is parsed and dumped again, so its spacing and escapes take the same
    // form as those of the real schema before the texts are compared.
    EXPECT_EQ(schema.dump(),
              base::Json::parse(R"({"type":"object","properties":{)"
                                R"("path":{"type":"string","description":"源代码文件的绝对路径。"},)"
                                R"("symbol_type":{"type":"string","enum":["class","function","method","variable","import",)"
                                R"("enum","mixin","extension","typedef","getter","setter","constructor","interface","struct",)"
                                R"("trait","namespace","annotation","type","macro","decorator","impl","all"],)"
                                R"("description":"按符号类型过滤。默认：\"all\"。"},)"
                                R"("name_pattern":{"type":"string","description":"用于过滤符号名称的正则表达式，仅返回匹配的符号。"}},)"
                                R"("required":["path"]})")
                  .dump());
}

} // namespace
} // namespace agent
