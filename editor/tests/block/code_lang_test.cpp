/*
 * Pins the table of code languages: the size and order of the name list, its lack of duplicates,
 * and the lookup from a listed name to the module its mode carries.
 */
#include "editor/block/code/code_lang.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(CodeLanguages, PickerOrderAndModes)
{
    const QStringList &names = codeLanguageNames();
    ASSERT_EQ(names.size(), 190);
    EXPECT_EQ(names.mid(0, 2), QStringList({"abnf", "accesslog"}));
    EXPECT_EQ(names.mid(185), QStringList({"zephir", "vue", "graphql", "gn", "solidity"}));
    QStringList unique = names;
    EXPECT_EQ(unique.removeDuplicates(), 0);

    const std::pair<const char *, const char *> modes[] = {
        {"js", "javascript"}, {"javascript", "javascript"}, {"c", "1c"}, {"python", "python"}, {"sql", "sql"},
        {"cs", "csharp"}, {"solidity", "solidity"},
    };
    for (const auto &[name, module] : modes)
        EXPECT_EQ(codeLanguageMode(QString::fromLatin1(name))->module, QString::fromLatin1(module)) << name;
    // Lookup is by exact, case-sensitive name: "c" is found while "C" is not, and "1c" names a
    // module, so it finds nothing as a language.
    for (const char *unknown : {"C", "Python", "1c", "", "text"})
        EXPECT_FALSE(codeLanguageMode(QString::fromLatin1(unknown))) << unknown;
}

} // namespace
} // namespace editor
