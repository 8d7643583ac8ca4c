#include "editor/tests/controller/controller_fixture.h"
#include "editor/widget/pryx_popup_tool.h"
#include "ui_kit/tests/gallery.h"

#include "ui_kit/utils/app_color.h"

#include "crdt/types/y_map.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::para;

struct SlashFixture : ControllerFixture
{
    explicit SlashFixture(const QString &json) : ControllerFixture(json, QSize(600, 520))
    {
        surface.show();
        QApplication::setActiveWindow(&surface);
        surface.setFocus(Qt::OtherFocusReason);
        frame();
    }
    PryxPopupTool &tool() { return controller.popupTool(); }
    void press(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&surface, &event);
        frame();
    }
    // Typed as a person types: key events to the surface.
    void keys(const QString &text)
    {
        QTest::keyClicks(&surface, text);
        frame();
    }
    QPoint pointAt(qint64 block, qint64 offset)
    {
        const auto &b = *controller.blockManager().blocks[size_t(block)];
        const QMarginsF pad = controller.padding();
        const QRectF r = b.getCursorRect(TextPosition{offset}).translated(0, b.top);
        return (r.center() + QPointF(pad.left(), pad.top() - controller.scrollOffset())).toPoint();
    }
    void click(qint64 block, qint64 offset)
    {
        QTest::mouseClick(&surface, Qt::LeftButton, {}, pointAt(block, offset));
        frame();
    }
    // Every block's text, joined by "|", and whether any became a heading.
    QString texts()
    {
        QStringList out;
        for (const auto &b : controller.blockManager().blocks)
            out << (b->element() ? b->element()->getText() : QString());
        return out.join(QLatin1Char('|'));
    }
    bool anyHeading() { return json().contains(QStringLiteral(R"("level":1)")); }
    QStringList labels()
    {
        QStringList out;
        for (const auto &a : tool().actions)
            out << a.label;
        return out;
    }
};

struct FilterRow
{
    const char *typed;
    int count; // 0: the menu stays closed
    const char *first;
};

TEST(SlashMenu, FiltersTheCommands)
{
    const FilterRow rows[] = {
        {"/", 14, "标题一"},    {"/bt", 6, "标题一"},     {"/t", 11, "标题一"},   {"/li", 4, "无序列表"},
        {"/LI", 4, "无序列表"}, {"/表", 3, "无序列表"},   {"/ta", 2, "任务列表"}, {"/1", 1, "标题一"},
        {"/xyz", 0, ""},        {"正文/dm", 1, "代码块"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        SlashFixture f(docOf({para(QString())}));
        f.caret(0, 0);
        f.type(QString::fromUtf8(row.typed));
        if (row.count == 0) {
            EXPECT_FALSE(f.tool().isShowing());
            continue;
        }
        ASSERT_TRUE(f.tool().isShowing());
        EXPECT_EQ(f.tool().actions.size(), size_t(row.count));
        EXPECT_EQ(f.labels().value(0), QString::fromUtf8(row.first));
    }
}

TEST(SlashMenu, FilterKeysAndTheTable)
{
    SlashFixture f(docOf({para(QString())}));
    const auto all = f.tool().allActions();
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all[8].label, QStringLiteral("链接"));
    EXPECT_EQ(all[8].shortcut, std::optional<QString>(QStringLiteral("Ctrl + Shift + L")));
    EXPECT_FALSE(all[13].shortcut);
    ToolAction none{{}, [] {}, QStringLiteral("空"), std::nullopt};
    EXPECT_FALSE(none.containsKey(QString()));
    EXPECT_TRUE(all[0].containsKey(QString()));
}

TEST(SlashMenu, SelectionWrapsAroundAndDeletingTheSlashCloses)
{
    SlashFixture f(docOf({para(QString())}));
    f.caret(0, 0);
    f.type(QStringLiteral("/bt"));
    EXPECT_EQ(f.tool().selectIndex, 0);
    f.press(Qt::Key_Up);
    EXPECT_EQ(f.tool().selectIndex, 5);
    EXPECT_TRUE(f.tool().isShowing());
    f.press(Qt::Key_Down);
    EXPECT_EQ(f.tool().selectIndex, 0);
    f.press(Qt::Key_Down);
    EXPECT_EQ(f.tool().selectIndex, 1);
    // The caret did not move while the menu took the arrows.
    EXPECT_EQ(f.caretOffset(), std::optional<qint64>(3));
    // A narrower filter keeps the index when it still fits, else wraps to 0.
    f.type(QStringLiteral("5"));
    EXPECT_EQ(f.tool().actions.size(), 1u);
    EXPECT_EQ(f.tool().selectIndex, 0);
    for (int i = 0; i < 4; ++i)
        f.press(Qt::Key_Backspace);
    EXPECT_FALSE(f.tool().isShowing());
}

TEST(SlashMenu, EnterRemovesTheSlashTextAndRunsTheCommand)
{
    struct Row
    {
        const char *typed;
        int downs;
        const char *after;
    };
    const Row rows[] = {
        {"/bt", 1, R"([{"type":"text","level":2}])"},
        {"前/li", 0,
         R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"前"}]}])"},
        {"/yy", 0, R"([{"type":"quote","level":0}])"},
        {"代码/dm", 0, R"([{"type":"code","level":0,"code":"代码","language":""}])"},
        {"/fgx", 0, R"([{"type":"text","level":0},{"type":"line","level":0}])"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        SlashFixture f(docOf({para(QString())}));
        f.caret(0, 0);
        f.type(QString::fromUtf8(row.typed));
        for (int i = 0; i < row.downs; ++i)
            f.press(Qt::Key_Down);
        f.press(Qt::Key_Return);
        EXPECT_FALSE(f.tool().isShowing());
        EXPECT_EQ(f.json(), yDocToJson(*jsonToYDoc(QString::fromUtf8(row.after))));
    }
}

TEST(SlashMenu, CommandsWithDialogsGoToTheSurfaceHook)
{
    SlashFixture f(docOf({para(QString())}));
    std::vector<HotKeyCommand> opened;
    f.surface.onOpenCommand = [&](HotKeyCommand c) { opened.push_back(c); };
    f.caret(0, 0);
    f.type(QStringLiteral("/biaoge"));
    f.press(Qt::Key_Return);
    EXPECT_EQ(opened, std::vector{HotKeyCommand::table});
    EXPECT_EQ(f.json(), docOf({para(QString())}));
}

// The caret leaves the slash's query, or Escape: the menu closes, and the
// Return after it splits the line instead of taking the words after the
// caret as a query to delete.
struct LeaveRow
{
    const char *name;
    std::function<void(SlashFixture &)> move;
    const char *afterReturn;
};

TEST(SlashMenu, ClosesWhenTheCaretLeavesTheQueryAndReturnDeletesNothing)
{
    const LeaveRow rows[] = {
        {"Escape", [](SlashFixture &f) { f.press(Qt::Key_Escape); }, "alpha /|beta gamma delta|下一段"},
        {"End", [](SlashFixture &f) { f.press(Qt::Key_End); }, "alpha /beta gamma delta||下一段"},
        {"Home", [](SlashFixture &f) { f.press(Qt::Key_Home); }, "|alpha /beta gamma delta|下一段"},
        {"Left", [](SlashFixture &f) { f.press(Qt::Key_Left); }, "alpha |/beta gamma delta|下一段"},
        {"Right", [](SlashFixture &f) { f.press(Qt::Key_Right); }, "alpha /b|eta gamma delta|下一段"},
        {"click", [](SlashFixture &f) { f.click(1, 1); }, "alpha /beta gamma delta|下|一段"},
        {"Backspace", [](SlashFixture &f) { f.press(Qt::Key_Backspace); }, "alpha |beta gamma delta|下一段"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SlashFixture f(docOf({para(QStringLiteral("alpha beta gamma delta")), para(QStringLiteral("下一段"))}));
        f.caret(0, 6);
        f.keys(QStringLiteral("/"));
        ASSERT_TRUE(f.tool().isShowing());
        row.move(f);
        EXPECT_FALSE(f.tool().isShowing());
        f.press(Qt::Key_Return);
        EXPECT_EQ(f.texts(), QString::fromUtf8(row.afterReturn));
        EXPECT_FALSE(f.anyHeading());
        if (QLatin1String(row.name) == QLatin1String("Escape"))
            ASSERT_TRUE(f.surface.grab().save(ui_kit::test::galleryPath(QStringLiteral("slash_menu_escaped"))));
    }
}

TEST(SlashMenu, ACaretInsideTheQueryKeepsItAndTheCommandTakesOnlyTheQuery)
{
    SlashFixture f(docOf({para(QStringLiteral("alpha beta gamma delta"))}));
    f.caret(0, 6);
    f.keys(QStringLiteral("/bt"));
    f.press(Qt::Key_Left);
    ASSERT_TRUE(f.tool().isShowing());
    EXPECT_EQ(f.tool().actions.size(), 6u);
    f.press(Qt::Key_Return);
    EXPECT_FALSE(f.tool().isShowing());
    EXPECT_EQ(f.texts(), QStringLiteral("alpha beta gamma delta"));
    EXPECT_TRUE(f.anyHeading());
}

TEST(SlashMenu, EscapeKeepsItClosedForThatSlashUntilTheSlashIsGone)
{
    SlashFixture f(docOf({para(QString())}));
    f.caret(0, 0);
    f.keys(QStringLiteral("/"));
    f.press(Qt::Key_Escape);
    f.keys(QStringLiteral("bt"));
    EXPECT_FALSE(f.tool().isShowing());
    EXPECT_EQ(f.texts(), QStringLiteral("/bt"));
    for (int i = 0; i < 3; ++i)
        f.press(Qt::Key_Backspace);
    f.keys(QStringLiteral("/bt"));
    EXPECT_TRUE(f.tool().isShowing());
    // A second slash after the dismissed one opens its own menu.
    f.press(Qt::Key_Escape);
    f.keys(QStringLiteral(" /t1"));
    ASSERT_TRUE(f.tool().isShowing());
    EXPECT_EQ(f.labels(), QStringList{QStringLiteral("标题一")});
}

// A screen reader reaches the entries through the menu holding them, and reads
// that menu by a name: every interface between an entry and the editor's window is named.
TEST(SlashMenu, AssistiveToolsReadTheMenuByItsName)
{
    SlashFixture f(docOf({para(QString())}));
    f.keys(QStringLiteral("/"));
    ASSERT_TRUE(f.tool().isShowing());
    QAccessibleInterface *entry = nullptr;
    for (QWidget *w : f.tool().overlayEntry()->findChildren<QWidget *>()) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w);
        if (read && read->role() == QAccessible::MenuItem && read->text(QAccessible::Name) == QStringLiteral("标题一"))
            entry = read;
    }
    ASSERT_TRUE(entry) << "no entry 标题一 in the accessibility tree";
    QAccessibleInterface *menu = nullptr;
    QStringList unnamed;
    const QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f.surface.window());
    for (QAccessibleInterface *up = entry->parent(); up && up->object() != window->object(); up = up->parent()) {
        if (up->role() == QAccessible::PopupMenu && !menu)
            menu = up;
        if (up->text(QAccessible::Name).trimmed().isEmpty() && up->role() != QAccessible::Client)
            unnamed << QString::fromLatin1(up->object() ? up->object()->metaObject()->className() : "?");
    }
    ASSERT_TRUE(menu) << "the entry lies in no menu";
    EXPECT_EQ(menu->text(QAccessible::Name).toStdString(), PryxPopupTool::kAccessibleName.toStdString());
    EXPECT_EQ(unnamed.join(QStringLiteral(", ")).toStdString(), "") << "unnamed on the way from an entry to the window";
}

TEST(SlashMenu, ShownUnderTheCaretOverADocument)
{
    SlashFixture f(
        docOf({QStringLiteral(R"({"type":"text","level":1,"text":"周会纪要"})"),
               para(QStringLiteral("本周完成了编辑器的格式命令与代码块操作。")),
               para(QStringLiteral("输入斜杠打开命令菜单：")), para(QString()), para(QStringLiteral("后面的段落"))}));
    f.caret(3, 0);
    f.type(QStringLiteral("/t"));
    f.press(Qt::Key_Down);
    ASSERT_TRUE(f.tool().isShowing());
    auto *popup = f.tool().overlayEntry();
    const QRect menu = popup->child()->childrenRect();
    const auto range = f.tool().getSlashRange();
    ASSERT_TRUE(range);
    // Below the slash, its left edge at the slash.
    EXPECT_GE(menu.top(), int(range->rect.bottom()));
    EXPECT_LE(menu.height(), 240 + 16);

    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        f.press(Qt::Key_Down);
        f.press(Qt::Key_Up);
        const QImage image = f.surface.grab().toImage();
        ASSERT_TRUE(
            image.save(ui_kit::test::galleryPath(QStringLiteral("slash_menu_%1").arg(dark ? "dark" : "light"))));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

} // namespace
} // namespace editor
