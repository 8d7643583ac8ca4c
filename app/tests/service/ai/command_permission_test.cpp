/*
 * Checks how a shell line is cut into words and parts, graded for risk and turned into a
 * permission pattern, and how a function result is written as JSON. A line goes through
 * CommandParser::parse, and the ParsedCommand it gives feeds getAvailableModes, which lists the
 * approvals on offer, and buildPattern, which yields the regular expression for the chosen one.
 * The cases sit in tables of input and expected outcome, and a failing row prints its text. The
 * tests share constants but no mutable state, so their order does not matter.
 */
#include "app/service/ai/command_permission.h"
#include "app/service/ai/function_result.h"
#include "app/service/ai/shell_command_splitter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrio;

namespace {
using M = CommandApprovalMode;
// The order matters: the modes column further down is a count taken from the front of this list. 5
// means the whole list, 4 drops only allowAllForSession, and 1 leaves just once. A new or moved
// mode changes what those counts mean.
const QList<M> kAll{M::once, M::rememberExact, M::rememberBase, M::rememberPrefix, M::allowAllForSession};
} // namespace

TEST(ShellTokenizerTest, WordsOperatorsQuotesAndEscapes)
{
    struct Case { QString line; QStringList tokens; };
    // An escaped space joins two words into one, a backslash at the end of the line is kept, and
    // an unclosed quote runs to the end, so the && inside it is plain text. In "b2>log" the word
    // has already begun when the 2 comes, so the operator is ">" and not "2>".
    const Case cases[] = {
        {QStringLiteral("echo \"a b\" c\\ d"), {"echo", "a b", "c d"}},
        {QStringLiteral("a&&b"), {"a", "&&", "b"}},
        {QStringLiteral("x 2>err.log"), {"x", "2>", "err.log"}},
        {QStringLiteral("cmd >> out"), {"cmd", ">>", "out"}},
        {QStringLiteral("a &> b"), {"a", "&", ">", "b"}},
        // "2" is a redirection only where a word starts: names that end in 2 stay whole.
        {QStringLiteral("python2 app.py"), {"python2", "app.py"}},
        {QStringLiteral("cp file2 b2>log"), {"cp", "file2", "b2", ">", "log"}},
        {QStringLiteral("a\\"), {"a\\"}},
        {QStringLiteral("say '' \"unclosed && x"), {"say", "unclosed && x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellTokenizer::tokenize(c.line), c.tokens) << c.line.toStdString();
    // The gap between the two operators yields no empty part.
    EXPECT_EQ(CommandSplitter::split(QStringLiteral("a && && b")), QStringList({"a", "b"}));
    EXPECT_TRUE(CommandSplitter::split(QStringLiteral(" ")).isEmpty());
    EXPECT_FALSE(CommandSplitter::isCompound(QString()));
    // An operator inside quotes does not split the line.
    EXPECT_FALSE(CommandSplitter::isCompound(QStringLiteral("echo \"a && b\"")));
    EXPECT_TRUE(CommandSplitter::isCompound(QStringLiteral("a|b")));
}

TEST(CommandParserTest, CategoriesRisksAndModes)
{
    struct Case { const char *line; CommandCategory category; CommandRiskLevel risk; int modes; };
    // In these rows the risk decides the modes: safe, low and medium offer 5, high offers 4 and
    // critical offers 1. The cat line shows that a compound keeps the readonly category while the
    // rm -rf in its last part raises the whole line to critical.
    const Case cases[] = {
        {"ls -la", CommandCategory::readonly, CommandRiskLevel::safe, 5},
        {"rm -rf build", CommandCategory::fileOps, CommandRiskLevel::critical, 1},
        {"rm -fr /", CommandCategory::fileOps, CommandRiskLevel::medium, 5},
        {"rm -Rf /", CommandCategory::fileOps, CommandRiskLevel::critical, 1},
        {"chmod 644 a.txt", CommandCategory::fileOps, CommandRiskLevel::medium, 5},
        {"chmod 777 a.txt", CommandCategory::fileOps, CommandRiskLevel::critical, 1},
        {"iptables -L", CommandCategory::system, CommandRiskLevel::high, 4},
        {"iptables -F", CommandCategory::system, CommandRiskLevel::critical, 1},
        {"iptables --flush", CommandCategory::system, CommandRiskLevel::critical, 1},
        {"format c:", CommandCategory::dangerous, CommandRiskLevel::critical, 1},
        {"dd if=a of=b", CommandCategory::dangerous, CommandRiskLevel::critical, 1},
        {"sudo apt update", CommandCategory::system, CommandRiskLevel::high, 4},
        {"git push origin main", CommandCategory::devTool, CommandRiskLevel::low, 5},
        {"cd src && npm test", CommandCategory::unknown, CommandRiskLevel::medium, 5},
        {"cat a.txt | grep x; rm -rf /", CommandCategory::readonly, CommandRiskLevel::critical, 1},
        {"&&", CommandCategory::unknown, CommandRiskLevel::medium, 5},
    };
    for (const Case &c : cases) {
        const ParsedCommand p = CommandParser::parse(QString::fromUtf8(c.line));
        EXPECT_EQ(p.category, c.category) << c.line;
        EXPECT_EQ(p.riskLevel, c.risk) << c.line;
        // Compares whole lists, so a mode out of order fails as well as a missing one.
        EXPECT_EQ(CommandPermissionPatternBuilder::getAvailableModes(p), kAll.mid(0, c.modes)) << c.line;
    }

    const ParsedCommand compound = CommandParser::parse(QStringLiteral(" cd src && npm test "));
    // An assertion that stops the test, because the next checks index into the list.
    ASSERT_EQ(compound.subCommands.size(), 2);
    EXPECT_EQ(compound.subCommands[0].raw, "cd src");
    // Each part is graded by itself: npm test is package and low, although the whole line is
    // unknown and medium.
    EXPECT_EQ(compound.subCommands[1].category, CommandCategory::package);
    EXPECT_EQ(compound.subCommands[1].riskLevel, CommandRiskLevel::low);
    EXPECT_EQ(compound.baseCommand, "cd");
    EXPECT_TRUE(compound.arguments.isEmpty());
    // The compound's own argument list is empty, so there is no second word to narrow the base
    // pattern with, and it equals the prefix pattern.
    EXPECT_EQ(CommandPermissionPatternBuilder::buildPattern(compound, M::rememberBase), "^cd(\\s.*)?$");
    EXPECT_EQ(CommandPermissionPatternBuilder::buildPattern(compound, M::rememberPrefix), "^cd(\\s.*)?$");
    // The raw text appears without the blanks around the input, and the parts appear only as a
    // count.
    EXPECT_EQ(compound.toString(), "ParsedCommand(raw: cd src && npm test, baseCommand: cd, category: "
                                   "CommandCategory.unknown, riskLevel: CommandRiskLevel.medium, subCommands: 2)");

    // A line of operators alone has no parts. It parses to an empty command and does not throw,
    // unlike a blank line.
    const ParsedCommand empty = CommandParser::parse(QStringLiteral("&&"));
    EXPECT_TRUE(empty.baseCommand.isEmpty());
    EXPECT_FALSE(empty.isCompound());

    const ParsedCommand quoted = CommandParser::parse(QStringLiteral("echo \"a && b\""));
    EXPECT_FALSE(quoted.isCompound());
    // The argument list is cut at blanks and keeps the quote characters, so these are not the
    // words ShellTokenizer would give. The quotes still keep the line from counting as compound.
    EXPECT_EQ(quoted.arguments, QStringList({"\"a", "&&", "b\""}));

    try {
        CommandParser::parse(QStringLiteral("   "));
        // Without this the test would pass when parse throws nothing.
        ADD_FAILURE() << "blank accepted";
    } catch (const std::invalid_argument &e) {
        // The message ends with the input as given, untrimmed: one blank after the colon, then the
        // three from the line.
        EXPECT_STREQ(e.what(), "Invalid command:    ");
    }
}

TEST(CommandParserTest, PatternsMatchWhatTheyRememberAndExamples)
{
    const ParsedCommand upper = CommandParser::parse(QStringLiteral("LS -la"));
    EXPECT_EQ(upper.baseCommand, "ls");
    const QString prefix = CommandPermissionPatternBuilder::buildPattern(upper, M::rememberPrefix);
    EXPECT_EQ(prefix, "^ls(\\s.*)?$");
    EXPECT_FALSE(QRegularExpression(prefix).match(QStringLiteral("LS -la")).hasMatch());

    const ParsedCommand git = CommandParser::parse(QStringLiteral("git push origin main"));
    EXPECT_EQ(CommandPermissionPatternBuilder::buildPattern(git, M::once), "");
    EXPECT_EQ(CommandPermissionPatternBuilder::buildPattern(git, M::allowAllForSession), ".*");
    struct Case { M mode; const char *example; QStringList matches; QStringList misses; };
    // The example is display text and looser than the pattern: "git push.*" seems to cover "git
    // pushx", but the pattern wants a blank or the end after the remembered words. In the same way
    // "git" matches the prefix rule and "gitk" does not.
    const Case cases[] = {
        {M::once, "不保存规则", {}, {}},
        {M::rememberExact, "精确匹配: git push origin main", {"git push origin main"}, {"git push origin main2"}},
        {M::rememberBase, "匹配: git push.*", {"git push", "git push -f x"}, {"git pushx", "git pull"}},
        {M::rememberPrefix, "匹配: git.*", {"git", "git pull"}, {"gitk"}},
        {M::allowAllForSession, "匹配: .*", {"anything"}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CommandPermissionHelper::getPatternExample(git, c.mode), QString::fromUtf8(c.example));
        const QRegularExpression re(CommandPermissionPatternBuilder::buildPattern(git, c.mode));
        // match() searches anywhere in the text, so only the anchors inside the pattern make "git
        // push origin main2" miss the exact rule.
        for (const QString &m : c.matches)
            EXPECT_TRUE(re.match(m).hasMatch()) << m.toStdString();
        for (const QString &m : c.misses)
            EXPECT_FALSE(re.match(m).hasMatch()) << m.toStdString();
    }
    // Metacharacters of the line match themselves only.
    const ParsedCommand dots = CommandParser::parse(QStringLiteral("cat a.txt"));
    const QRegularExpression exact(CommandPermissionPatternBuilder::buildPattern(dots, M::rememberExact));
    EXPECT_TRUE(exact.match(QStringLiteral("cat a.txt")).hasMatch());
    // An unescaped dot would accept the b here, and a rule for one file would cover another.
    EXPECT_FALSE(exact.match(QStringLiteral("cat abtxt")).hasMatch());
}

TEST(FunctionResultTest, JsonHoldsAllFourKeysInOrder)
{
    // Comparing the text and not parsed values also pins the key order and the explicit null on
    // the side that is not used.
    EXPECT_EQ(base::jsonToString(FunctionResult::failure(QStringLiteral("create_note"), QStringLiteral("权限被用户拒绝")).toJson()),
              R"({"functionName":"create_note","isSuccess":false,"data":null,"error":"权限被用户拒绝"})");
    EXPECT_EQ(base::jsonToString(FunctionResult::success(QStringLiteral("get_note"), base::Json{{"id", "n1"}}).toJson()),
              R"({"functionName":"get_note","isSuccess":true,"data":{"id":"n1"},"error":null})");
}
