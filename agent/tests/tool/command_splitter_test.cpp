#include "agent/src/agent/tool/command_analysis.h"
#include "agent/src/agent/tool/command_splitter.h"

#include "agent/tests/agent_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

namespace agent {
namespace {

struct TokenCase
{
    const char *line;
    QStringList tokens;
    QStringList commands;
    bool compound;
};

class TokenizerTable : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(TokenizerTable, TokensCommandsAndCompound)
{
    const TokenCase &c = GetParam();
    const QString line = QString::fromUtf8(c.line);
    EXPECT_EQ(ShellTokenizer::tokenize(line), c.tokens) << c.line;
    EXPECT_EQ(CommandSplitter::split(line), c.commands) << c.line;
    EXPECT_EQ(CommandSplitter::isCompound(line), c.compound) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizerTable,
    ::testing::Values(
        TokenCase{"echo \"a && b\" | grep a", {"echo", "a && b", "|", "grep", "a"}, {"echo a && b", "grep a"}, true},
        TokenCase{"make 2>err.txt", {"make", "2>", "err.txt"}, {"make 2> err.txt"}, false},
        TokenCase{"cp file2.txt dir", {"cp", "file2.txt", "dir"}, {"cp file2.txt dir"}, false},
        TokenCase{"echo a;", {"echo", "a", ";"}, {"echo a"}, true},
        TokenCase{"&&", {"&&"}, {}, true},
        TokenCase{"ls dir\\", {"ls", "dir\\"}, {"ls dir\\"}, false},
        TokenCase{"a >> b < c", {"a", ">>", "b", "<", "c"}, {"a >> b < c"}, false},
        TokenCase{"echo '' x", {"echo", "x"}, {"echo x"}, false},
        TokenCase{"echo 'it''s' \"unclosed", {"echo", "its", "unclosed"}, {"echo its unclosed"}, false},
        TokenCase{"echo a\\ b", {"echo", "a b"}, {"echo a b"}, false},
        TokenCase{"a || b & c", {"a", "||", "b", "&", "c"}, {"a", "b", "c"}, true},
        // Under sh -c a line break separates commands; inside quotes it does not.
        TokenCase{"git status\nrm -rf ~", {"git", "status", "\n", "rm", "-rf", "~"}, {"git status", "rm -rf ~"}, true},
        // A carriage return is an ordinary character to sh, as it is here.
        TokenCase{"git status\r\nrm x", {"git", "status\r", "\n", "rm", "x"}, {"git status\r", "rm x"}, true},
        TokenCase{"git status\rrm x", {"git", "status\rrm", "x"}, {"git status\rrm x"}, false},
        // A "#" that starts a word comments to the line break, quotes and all.
        TokenCase{"git status #'\ntouch X", {"git", "status", "\n", "touch", "X"}, {"git status", "touch X"}, true},
        TokenCase{"touch X # git status", {"touch", "X"}, {"touch X"}, false},
        TokenCase{"echo a#b", {"echo", "a#b"}, {"echo a#b"}, false},
        // A line continuation joins, a descriptor number is part of its operator.
        TokenCase{"git \\\nstatus", {"git", "status"}, {"git status"}, false},
        TokenCase{"cmd 2>&1 >out", {"cmd", "2>&", "1", ">", "out"}, {"cmd 2>& 1 > out"}, false},
        TokenCase{"echo 'a\nb'", {"echo", "a\nb"}, {"echo a\nb"}, false},
        TokenCase{"", {}, {}, false}));

TEST(CommandSplitterTest, HiddenCommands)
{
    const struct
    {
        const char *line;
        bool hidden;
    } cases[] = {
        {"git status", false},
        {"git status $(rm -rf ~)", true},
        {"git status \"$(rm -rf ~)\"", true},
        {"git status '$(rm -rf ~)'", false},
        {"git status `rm -rf ~`", true},
        {"diff <(ls a) b", true},
        {"tee >(sh)", true},
        {"(rm -rf ~)", true},
        {"{ rm -rf ~; }", true},
        {"find . -exec echo {} \\;", false},
        {"echo \\$HOME \\(x\\)", false},
        {"echo \\$(x)", true}, // the bare "(" that follows is a subshell
        {"echo ${HOME}", false},
        {"git log --format='%h (%s)'", false},
        // A here-document is data, unless an unquoted delimiter lets its substitutions run.
        {"cat <<EOF\n$(touch x)\nEOF", true},
        {"cat <<'EOF'\n$(touch x)\nEOF", false},
        {"if true; then rm x; fi", true},
        {"echo 'open", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandSplitter::hasHiddenCommands(QString::fromUtf8(c.line)), c.hidden) << c.line;
}

// What the rules may take at its word, and what the shell would make into something else.
TEST(CommandAnalysisTest, UnknownProgramsRedirectionsAndTails)
{
    const struct
    {
        const char *line;
        bool unknown;
        QStringList commands;
    } cases[] = {
        {"git status", false, {"git status"}},
        {"${x:-r}m -f F", true, {"${x:-r}m -f F"}},
        {"/bin/r[m] -f F", true, {"/bin/r[m] -f F"}},
        {"~/bin/tool", true, {"~/bin/tool"}},
        {"\"rm\" x", true, {"rm x"}},
        {"eval 'rm x'", true, {"eval rm x"}},
        {"bash -c ls", true, {"bash -c ls"}},
        {"ls > $OUT", true, {"ls"}},
        {"FOO=1 make", false, {"FOO=1 make"}},
        {"FOO=$HOME make", true, {"FOO=$HOME make"}},
        {"cat <<'EOF'\nrm -rf /\nEOF", false, {"cat"}},
        {"ls 'a b' c", false, {"ls a b c"}},
    };
    for (const auto &c : cases) {
        const CommandAnalysis analysis = CommandAnalysis::of(QString::fromUtf8(c.line));
        EXPECT_EQ(analysis.unknown, c.unknown) << c.line;
        EXPECT_EQ(analysis.commands, c.commands) << c.line;
    }

    const CommandAnalysis redirected = CommandAnalysis::of(QStringLiteral("sort < in.txt > out.txt 2>>err.log 2>&1 >/dev/null"),
                                                           QStringLiteral("/w"));
    ASSERT_EQ(redirected.files.size(), 3);
    EXPECT_FALSE(redirected.files[0].write);
    EXPECT_EQ(redirected.files[0].path, QStringLiteral("/w/in.txt"));
    EXPECT_TRUE(redirected.files[1].write);
    EXPECT_EQ(redirected.files[1].path, QStringLiteral("/w/out.txt"));
    EXPECT_EQ(redirected.files[2].path, QStringLiteral("/w/err.log"));
    EXPECT_EQ(redirected.commands, QStringList{"sort"});

    const CommandAnalysis home = CommandAnalysis::of(QStringLiteral("cat ~/k"), QStringLiteral("/w"));
    EXPECT_TRUE(home.mentionedPaths.contains(QDir::homePath() + QStringLiteral("/k"))) << home.mentionedPaths.join(u' ').toStdString();

    const CommandAnalysis wrapped = CommandAnalysis::of(QStringLiteral("sudo /bin/rm -f x"));
    EXPECT_EQ(wrapped.denyForms.first(),
              (QStringList{"sudo /bin/rm -f x", "sudo /bin/rm -f x", "rm -f x", "-f x", "x"}));
}

} // namespace
} // namespace agent
