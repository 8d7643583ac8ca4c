#include "controller_fixture.h"

#include "editor/widget/hot_key_utils.h"

using namespace editor;
using namespace editor::test;

namespace {

QString code(const QString &text, const QString &language = QString())
{
    return QStringLiteral(R"({"type":"code","level":0,"code":"%1","language":"%2"})").arg(text, language);
}

void press(ControllerFixture &f, HotKeyCommand command)
{
    HotKeyUtils::run(HotKeyAction{command}, {}, f.controller);
    f.frame();
}

} // namespace

TEST(CodeBlock, EnterBackspaceAndDelete)
{
    struct Row
    {
        const char *name;
        const char *code;
        int caret;
        std::vector<HotKeyCommand> keys;
        QString after;
        int caretOffset; // -1: the whole block is selected
    };
    using K = HotKeyCommand;
    const Row rows[] = {
        {"enter splits an indented line without indenting the new one",
         "    ab",
         5,
         {K::enter},
         code(QStringLiteral("    a\\nb")),
         6},
        {"backspace deletes one unit", "ab", 2, {K::deleteBackward}, code(QStringLiteral("a")), 1},
        {"backspace at the start selects the block", "ab", 0, {K::deleteBackward}, code(QStringLiteral("ab")), -1},
        {"a second backspace deletes the selected code",
         "ab",
         0,
         {K::deleteBackward, K::deleteBackward},
         code(QString()),
         0},
        {"backspace in empty code leaves an empty paragraph", "", 0, {K::deleteBackward}, para(QString()), 0},
        {"three backspaces from the start",
         "ab",
         0,
         {K::deleteBackward, K::deleteBackward, K::deleteBackward},
         para(QString()),
         0},
        {"delete deletes the unit after the caret", "ab", 0, {K::deleteForward}, code(QStringLiteral("b")), 0},
        {"delete at the end selects the block", "ab", 2, {K::deleteForward}, code(QStringLiteral("ab")), -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf({code(QString::fromUtf8(row.code)), para(QStringLiteral("后"))}));
        f.caret(0, row.caret);
        for (const auto key : row.keys)
            press(f, key);
        EXPECT_EQ(f.json(), docOf({row.after, para(QStringLiteral("后"))}));
        if (row.caretOffset < 0) {
            const auto start = f.controller.selection().realStart();
            const auto end = f.controller.selection().realEnd();
            ASSERT_TRUE(start && end);
            EXPECT_EQ(start->textPosition->offset, 0);
            EXPECT_EQ(end->textPosition->offset, 2);
        } else {
            EXPECT_FALSE(f.controller.selection().hasSelectRange());
            EXPECT_EQ(f.caretBlock(), std::optional<int>(0));
            EXPECT_EQ(f.caretOffset(), std::optional<qint64>(row.caretOffset));
        }
    }
}

TEST(CodeBlock, FenceAndEnterMakeACodeBlock)
{
    struct Row
    {
        const char *name;
        const char *typed;
        int caretBack; // caret this many units before the end
        QString after;
    };
    const Row rows[] = {
        {"backquotes and a language", "```js", 0, code(QString(), QStringLiteral("js"))},
        {"the fence alone", "```", 0, code(QString())},
        {"middle dots of an input method", "···py", 0, code(QString(), QStringLiteral("py"))},
        {"a plus sign is no language", "```c++", 0, QString()},
        {"a space is no language", "``` js", 0, QString()},
        {"not at the end", "```js", 1, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf({para(QString())}));
        f.caret(0, 0);
        const QString typed = QString::fromUtf8(row.typed);
        f.type(typed);
        f.frame();
        if (row.caretBack)
            f.caret(0, typed.size() - row.caretBack);
        press(f, HotKeyCommand::enter);
        if (row.after.isEmpty()) {
            // Enter went on as usual: a new paragraph.
            EXPECT_EQ(f.controller.ysTree().blocks.size(), 2u);
            EXPECT_FALSE(f.json().contains(QStringLiteral("\"code\"")));
        } else {
            EXPECT_EQ(f.json(), docOf({row.after}));
            EXPECT_EQ(f.caretOffset(), std::optional<qint64>(0));
        }
    }
}
