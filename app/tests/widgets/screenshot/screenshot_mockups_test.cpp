/*
 * Tests the AI-team mock-ups at three levels: their registration, their capture through the
 * screenshot service in both themes, and the single pieces they are built from. One table of
 * expected rows serves the first two levels. The piece tests call the ScreenshotComponents
 * builders directly and read texts, glyphs, colours and fonts from the MockupText and MockupIcon
 * children. Registry and service are process-wide, so the tests that use them reset them before
 * and after.
 */
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/debug/app_navigator.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_icon.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_text.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"
#include "app/widgets/debug/screenshot/screenshot_service.h"
#include "base/testing/wait.h"

#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrio;

namespace {

// Gives the capture service a widget to work in; navigation does nothing. The root is borrowed and
// must outlive this object.
class RootNavigator : public AppNavigator
{
public:
    explicit RootNavigator(QWidget *root) : root(root) {}
    QWidget *root;
    QWidget *context() const override { return root; }
    void push(const QString &) override {}
    bool canPop() const override { return false; }
    void pop() override {}
};

// A sample must equal a whole MockupText, unlike a search for a substring: "2" is found only if
// some piece shows exactly that.
struct Row
{
    const char *name;
    QString description;
    int width, height;
    QStringList samples; // texts the mock-up shows
};

// The order is the expected order of registration, because the listing is compared as a whole. The
// table is built on the first call and then shared by the tests.
const QList<Row> &defaults()
{
    static const QList<Row> rows{
        {"ai_team_main",
         "AI团队主页（桌面端主布局）",
         1200,
         700,
         {"消息", "搜索会话...", "帮我审查一下这段代码的性能问题", "2分钟前", "输入消息...",
          "这是我的代码，主要关注数据库查询部分"}},
        {"employee_list",
         "员工管理列表页（桌面端通讯录Tab）",
         360,
         680,
         {"搜索员工...", "代码助手", "全栈开发工程师", "自动化测试工程师", "离线", "代", "文", "数", "测"}},
        {"skill_list",
         "技能管理列表页（桌面端技能Tab）",
         360,
         680,
         {"搜索技能...", "代码审查", "Folder", "Config", "智能分析数据并生成报告"}},
        {"device_list",
         "设备管理列表页（桌面端设置页）",
         520,
         480,
         {"在线设备", "3", "我的电脑", "本机", "Host", "离线", "Android 14", "移动端"}},
        {"project_config",
         "项目配置页（桌面端项目Tab）",
         360,
         680,
         {"搜索项目...", "前端项目", "React + TypeScript 开发", "2 个技能", "3 个技能", "1 个技能"}},
        {"session_list",
         "AI会话列表页（桌面端消息Tab）",
         380,
         700,
         {"帮我审查一下这段代码的性能问题，重点关注数据库查询部分", "15分钟前", "昨天", "2"}},
        {"employee_detail_config",
         "员工详情 - 配置Tab",
         680,
         720,
         {"代码助手", "配置", "权限", "模型配置", "GPT-4o", "我的电脑 - Windows 11"}},
        {"employee_detail_skills", "员工详情 - Skills Tab", 680, 560, {"2 个技能", "API调试", "Config", "Folder"}},
        {"employee_detail_mcp",
         "员工详情 - MCP Tab",
         680,
         520,
         {"2 个服务", "STDIO", "HTTP", "/usr/bin/mcp-filesystem", "MySQL 数据库查询服务"}},
        {"employee_detail_permission",
         "员工详情 - 权限 Tab",
         680,
         720,
         {"白名单: 2  黑名单: 1", "文件读取", "/home/project/**", "/etc/passwd", "1 白名单", "regex"}},
        {"create_employee_dialog",
         "创建员工对话框",
         480,
         520,
         {"创建AI员工", "名称 *", "例如：代码助手", "默认模型（GPT-4o）", "自动分配", "创建"}},
        {"chat_conversation",
         "聊天对话界面（独立）",
         480,
         680,
         {"代码助手", "在线", "这是我的代码，主要关注数据库查询部分", "输入消息..."}},
        {"create_project_dialog", "创建项目对话框", 440, 400, {"创建项目", "项目名称 *", "输入项目描述", "保存"}},
        {"device_file_browser",
         "设备文件浏览器",
         520,
         640,
         {"我的电脑 - 文件管理", "/home/user/documents", "项目文件", "data.zip", "4.2 KB  ·  2025-06-13 11:05",
          "2025-06-15 14:30"}},
    };
    return rows;
}

// Lists the texts below `widget` in tree order, without the widget itself.
QStringList textsOf(const QWidget *widget)
{
    QStringList texts;
    for (const MockupText *t : widget->findChildren<MockupText *>())
        texts << t->text();
    return texts;
}

// Returns the first piece whose text is exactly `value`, or null. The pointer belongs to the tree
// and is valid only as long as `widget` lives.
const MockupText *findText(const QWidget *widget, const QString &value)
{
    for (const MockupText *t : widget->findChildren<MockupText *>())
        if (t->text() == value)
            return t;
    return nullptr;
}

// Gives icon names in tree order, so a test can compare the full list and notice an extra icon as
// well as a missing one.
QStringList glyphsOf(const QWidget *widget)
{
    QStringList glyphs;
    for (const MockupIcon *i : widget->findChildren<MockupIcon *>())
        glyphs << i->glyph();
    return glyphs;
}

// Lays a piece out at a width, as a page would.
std::unique_ptr<QWidget> laidOut(QWidget *piece, int width = 480)
{
    // Ownership is taken first, so the piece is freed on any way out.
    std::unique_ptr<QWidget> owned(piece);
    // heightForWidth() is negative for a widget whose height does not depend on its width; the
    // size hint is used then. Heights stay at 40 or more: a hint of 24 gives 40, while a wrapped
    // height of 120 is kept.
    piece->resize(width, std::max(40, piece->heightForWidth(width) > 0 ? piece->heightForWidth(width)
                                                                       : piece->sizeHint().height()));
    piece->show();
    // Layout requests are posted, not handled at once. Delivering them here lets wrapped heights
    // settle before a test reads lines or positions; repeated rounds let a change in an inner
    // layout reach the outer ones.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    return owned;
}

} // namespace

TEST(ScreenshotComponentsTest, DefaultsInOrderWithDescriptionsAndSizes)
{
    ScreenshotRegistry::resetForTesting();
    ScreenshotComponents::registerDefaults();
    ScreenshotComponents::registerDefaults(); // once more: still one entry per name
    QStringList names;
    QList<QVariantMap> info;
    for (const Row &row : defaults()) {
        names << QString::fromLatin1(row.name);
        // Whole maps are compared below, so an entry with a further key besides name and
        // description would fail.
        info << QVariantMap{{"name", QString::fromLatin1(row.name)}, {"description", row.description}};
        const ScreenshotComponentBuilder *builder = ScreenshotRegistry::getBuilder(row.name);
        ASSERT_TRUE(builder) << row.name;
        EXPECT_EQ(builder->description, row.description) << row.name;
        EXPECT_EQ(builder->width, row.width) << row.name;
        EXPECT_EQ(builder->height, row.height) << row.name;
    }
    // Comparing complete lists checks order and count together; a second entry from the repeated
    // registration would make the list longer.
    EXPECT_EQ(ScreenshotRegistry::availableComponents(), names);
    EXPECT_EQ(ScreenshotRegistry::componentInfo(), info);
    // Leaves the registry empty, so later tests do not inherit these entries.
    ScreenshotRegistry::resetForTesting();
}

// Runs the capture tests with the theme light (false) or dark (true).
class TeamMockupCaptureTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The theme comes first, so that everything built afterwards sees its colours.
        theme = std::make_unique<test::ScopedKitTheme>(GetParam());
        ScreenshotRegistry::resetForTesting();
        ScreenshotService::resetForTesting();
        ScreenshotComponents::registerDefaults();
        // Large enough for each row of the table, the widest being 1200 × 700 and the tallest 720
        // high, so no picture is clipped and the registered size can be expected in full.
        window.resize(1200, 800);
        window.show();
        // The lambda reaches into the fixture, so TearDown resets the service while window and
        // navigator still exist.
        ScreenshotService::setNavigatorKey([this]() -> AppNavigator * { return &navigator; });
    }
    void TearDown() override
    {
        ScreenshotService::resetForTesting();
        ScreenshotRegistry::resetForTesting();
        theme.reset();
    }
    std::unique_ptr<test::ScopedKitTheme> theme;
    QWidget window;
    // Must stay below `window`: members are initialised in order of declaration and destroyed in
    // reverse, so the navigator never outlives its root.
    RootNavigator navigator{&window};
};

TEST_P(TeamMockupCaptureTest, EachCapturesAtItsSizeTimesTheRatioWithItsSampleTexts)
{
    const QString suffix = GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light");
    for (const Row &row : defaults()) {
        const QString name = QString::fromLatin1(row.name);
        for (const double ratio : {1.0, 2.0}) {
            const auto png = base::test::wait(
                ScreenshotService::captureComponent(name, std::nullopt, std::nullopt, ratio));
            // Stops the test here, because the next line dereferences the result.
            ASSERT_TRUE(png) << row.name;
            const QImage image = QImage::fromData(*png, "PNG");
            // Ratio 2 turns 1200 × 700 into 2400 × 1400.
            EXPECT_EQ(image.size(), QSize(row.width, row.height) * ratio) << row.name << " at " << ratio;
            // One picture per theme goes to the gallery; the suffix keeps light and dark apart.
            if (ratio == 1.0)
                EXPECT_TRUE(image.save(ui_kit::test::galleryPath(QStringLiteral("mockup_") + name + suffix)));
        }
        // The capture yields pixels only, so the texts are read from a freshly built view.
        std::unique_ptr<QWidget> view(ScreenshotRegistry::getBuilder(name)->builder(&window));
        const QStringList texts = textsOf(view.get());
        for (const QString &sample : row.samples)
            EXPECT_TRUE(texts.contains(sample)) << row.name << ": " << sample.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, TeamMockupCaptureTest, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Dark" : "Light"); });

// Holds a light theme for the length of each test, so colours read from MockupStyle::current()
// match those the pieces were built with.
class MockupPiecesTest : public ::testing::Test
{
protected:
    test::ScopedKitTheme theme{false};
};

// Matching is by exact, case-sensitive text. "Folder" gets its own colour and "folder" falls to
// the common one; "stdio" gets the STDIO badge, while "STDIO" counts as HTTP.
TEST_F(MockupPiecesTest, BadgesFollowTheExactKindAndTransportTexts)
{
    struct Case
    {
        const char *kind;
        QRgb colour;
    };
    for (const Case &c :
         {Case{"Folder", 0xE8804C}, Case{"folder", 0x4CAF50}, Case{"Config", 0x4CAF50}, Case{"Other", 0x4CAF50}}) {
        std::unique_ptr<QWidget> tile(
            ScreenshotComponents::_buildSkillDetailTile(nullptr, "code", "代码审查", "描述", c.kind));
        const MockupText *badge = findText(tile.get(), c.kind);
        ASSERT_TRUE(badge) << c.kind;
        // rgb() carries an opaque alpha in its top byte. The mask removes it: 0xFFE8804C becomes
        // 0xE8804C, the form used in the table.
        EXPECT_EQ(badge->look().colour.rgb() & 0xFFFFFF, c.colour) << c.kind;
        // The list row has to colour its badge by the same rule as the detail tile, so both are
        // checked with the same kind.
        std::unique_ptr<QWidget> row(
            ScreenshotComponents::_buildSkillRow(nullptr, "code", "代码审查", "描述", c.kind, false));
        ASSERT_TRUE(findText(row.get(), c.kind));
        EXPECT_EQ(findText(row.get(), c.kind)->look().colour.rgb() & 0xFFFFFF, c.colour) << c.kind;
    }
    struct Transport
    {
        const char *passed;
        const char *badge;
        QRgb colour;
    };
    // Any value other than the exact "stdio" is expected to fall to the HTTP badge, unknown
    // spellings included.
    for (const Transport &t : {Transport{"stdio", "STDIO", 0x009688}, Transport{"STDIO", "HTTP", 0x4F6AF6},
                               Transport{"sse", "HTTP", 0x4F6AF6}, Transport{"streamable-http", "HTTP", 0x4F6AF6}}) {
        std::unique_ptr<QWidget> tile(
            ScreenshotComponents::_buildMcpTile(nullptr, "文件系统", t.passed, "/usr/bin/x", "描述"));
        const MockupText *badge = findText(tile.get(), t.badge);
        ASSERT_TRUE(badge) << t.passed;
        EXPECT_EQ(badge->look().colour.rgb() & 0xFFFFFF, t.colour) << t.passed;
        EXPECT_FALSE(textsOf(tile.get()).contains(t.passed)) << t.passed; // the badge, not the stored value
    }
}

// Rule lists show on an expanded card and the white-list count on a collapsed one. Each case names
// texts that must appear and texts that must not.
TEST_F(MockupPiecesTest, PermissionCardsShowOnlyWhatTheirStateAllows)
{
    struct Case
    {
        const char *what;
        bool expanded;
        // A missing list and an empty one both leave out the heading, as the first two cases show.
        std::optional<QStringList> white, black;
        // Passed separately from the list and not derived from it: the third case gives 3 with a
        // single rule, and being expanded shows no count.
        int whiteCount;
        // Compared with whole texts, so "1 白名单" on a collapsed card does not count as the heading
        // "白名单".
        QStringList want, absent;
    };
    const Case cases[] = {
        {"expanded, empty lists", true, QStringList{}, QStringList{}, 0, {"文件读取"}, {"白名单", "黑名单"}},
        {"expanded, black only",
         true,
         std::nullopt,
         QStringList{"/etc/passwd"},
         0,
         {"黑名单", "/etc/passwd", "regex"},
         {"白名单"}},
        {"expanded, both, count ignored",
         true,
         QStringList{"/a/**"},
         QStringList{"/b"},
         3,
         {"白名单", "/a/**", "黑名单", "/b"},
         {"3 白名单"}},
        {"collapsed, count 0",
         false,
         QStringList{"/a/**"},
         std::nullopt,
         0,
         {"文件读取"},
         {"白名单", "/a/**", "0 白名单"}},
        {"collapsed, count 1", false, QStringList{"/a/**"}, QStringList{"/b"}, 1, {"1 白名单"}, {"/a/**", "/b"}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> card(ScreenshotComponents::_buildPermissionTypeCard(
            nullptr, "visibility", "文件读取", c.expanded, c.white, c.black, c.whiteCount));
        const QStringList texts = textsOf(card.get());
        for (const QString &w : c.want)
            EXPECT_TRUE(texts.contains(w)) << c.what << ": " << w.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(texts.contains(a)) << c.what << ": " << a.toStdString();
        // The arrow shows what a press would suggest: expand_less on an open card, expand_more on
        // a closed one.
        EXPECT_TRUE(glyphsOf(card.get()).contains(c.expanded ? "expand_less" : "expand_more")) << c.what;
    }
    // A black rule is in the error colour, a white one in green.
    std::unique_ptr<QWidget> white(ScreenshotComponents::_buildPermissionRuleRow(nullptr, "/a", true));
    std::unique_ptr<QWidget> black(ScreenshotComponents::_buildPermissionRuleRow(nullptr, "/b", false));
    EXPECT_EQ(findText(white.get(), "regex")->look().colour.rgb() & 0xFFFFFF, 0x4CAF50u);
    // The error colour belongs to the theme, so it is read from the current style, while the green
    // above is a fixed value.
    EXPECT_EQ(findText(black.get(), "regex")->look().colour, MockupStyle::current().error);
}

TEST_F(MockupPiecesTest, TabBarAndConfigRows)
{
    const QColor primary = MockupStyle::current().primary;
    // 0 and 3 are the first and last tabs. 4 lies past the end, so no label may be marked, and the
    // bar must still show its four labels.
    for (int index : {0, 3, 4}) {
        std::unique_ptr<QWidget> bar(ScreenshotComponents::_buildDetailTabBar(nullptr, index));
        const QStringList labels{"配置", "Skills", "MCP", "权限"};
        EXPECT_EQ(textsOf(bar.get()), labels);
        for (int i = 0; i < labels.size(); ++i) {
            const MockupText *label = findText(bar.get(), labels[i]);
            // Colour and weight must change together: the selected label has both the primary
            // colour and DemiBold, the others neither.
            EXPECT_EQ(label->look().colour == primary, i == index) << index << " " << i;
            EXPECT_EQ(label->look().font.weight() == QFont::DemiBold, i == index) << index << " " << i;
        }
    }
    // Without the last two arguments the row has a normal weight and no trailing icon.
    std::unique_ptr<QWidget> plain(ScreenshotComponents::_buildConfigRow(nullptr, "article", "系统提示词", "值"));
    EXPECT_EQ(glyphsOf(plain.get()), QStringList{"article"}); // no trailing icon
    EXPECT_EQ(findText(plain.get(), "值")->look().font.weight(), QFont::Normal);
    std::unique_ptr<QWidget> bold(ScreenshotComponents::_buildConfigRow(nullptr, "person", "名称", "代码助手", true,
                                                                        QStringLiteral("unfold_more")));
    // The leading icon comes first in the tree, the trailing one after it.
    EXPECT_EQ(glyphsOf(bold.get()), (QStringList{"person", "unfold_more"}));
    EXPECT_EQ(findText(bold.get(), "代码助手")->look().font.weight(), QFont::DemiBold);
}

// The folder flag decides the colour of the leading icon and the glyph at the end of the row; the
// icon's name does not. The cases cross the two on purpose: a "folder" icon with the flag off is
// treated as a file, and a "code" icon with it on as a folder.
TEST_F(MockupPiecesTest, FileRowsJoinSizeAndTimeAndColourByTheFolderFlag)
{
    const QColor muted = MockupStyle::current().onSurfaceVariant;
    struct Case
    {
        const char *icon;
        bool folder;
        // Without a size the subtitle is the time alone, with no separator in front.
        std::optional<QString> size;
        QString subtitle;
        QColor iconColour;
        const char *end;
    };
    const Case cases[] = {
        {"insert_drive_file", false, QString("4.2 KB"), "4.2 KB  ·  2025-06-13 11:05", muted, "download"},
        {"folder", false, QString("1 KB"), "1 KB  ·  2025-06-13 11:05", muted, "download"},
        {"code", true, std::nullopt, "2025-06-13 11:05", QColor(0xFFA000), "chevron_right"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> row(
            ScreenshotComponents::_buildFileRow(nullptr, c.icon, "名字", c.folder, "2025-06-13 11:05", c.size));
        EXPECT_TRUE(textsOf(row.get()).contains(c.subtitle)) << c.icon;
        const auto icons = row->findChildren<MockupIcon *>();
        // At least two icons are needed, the leading one and the one at the end, before first()
        // may be read.
        ASSERT_GE(icons.size(), 2);
        EXPECT_EQ(icons.first()->colour(), c.iconColour) << c.icon;
        const QStringList glyphs = glyphsOf(row.get());
        EXPECT_TRUE(glyphs.contains(c.end)) << c.icon;
        EXPECT_FALSE(glyphs.contains(c.folder ? "download" : "chevron_right")) << c.icon;
    }
    // A long name is cut on one line.
    auto row = laidOut(ScreenshotComponents::_buildFileRow(nullptr, "code", QString(80, QChar(u'长')), false,
                                                           "2025-06-13 11:05", QString("1 KB")),
                       300);
    // The piece keeps its full text, which is how findText still finds it; visibleLines() gives
    // what fits into the 300 wide row, ending in an ellipsis.
    const QStringList lines = findText(row.get(), QString(80, QChar(u'长')))->visibleLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QChar(0x2026)));
}

TEST_F(MockupPiecesTest, BubblesWrapAtTheirWidthAndKeepLineBreaks)
{
    auto user = laidOut(ScreenshotComponents::_buildChatBubble(nullptr, QString(120, QChar(u'字')), true), 800);
    // The first MockupText in the bubble's tree is the message body, and its parent widget is the
    // box that is measured for width and side.
    const auto *body = user->findChild<MockupText *>();
    EXPECT_GT(body->visibleLines().size(), 1);
    // The box keeps its own limit of 380 although the row is 800 wide, so the 120 characters have
    // to wrap.
    EXPECT_LE(body->parentWidget()->width(), 380);
    EXPECT_GT(body->parentWidget()->x(), 400); // the user's side is the right

    const QString reply = QStringLiteral("好的，我来帮你审查代码。请把代码发给我，我会从以下几个方面进行分析：\n\n"
                                         "1. 算法时间复杂度\n2. 内存使用效率\n3. 潜在的性能瓶颈\n4. 优化建议");
    auto assistant = laidOut(ScreenshotComponents::_buildChatBubble(nullptr, reply, false), 800);
    const auto *text = assistant->findChild<MockupText *>();
    const QStringList lines = text->visibleLines();
    // The double line break leaves an empty line. It is searched for instead of given a fixed
    // index, because the introduction before it may wrap into several lines.
    const int blank = int(lines.indexOf(QString()));
    // Above zero means that the introduction comes first; -1 would mean that the empty line was
    // lost.
    ASSERT_GT(blank, 0);
    // After the empty line the four points must each stand on a line of their own, with nothing
    // following.
    EXPECT_EQ(lines.mid(blank + 1),
              (QStringList{"1. 算法时间复杂度", "2. 内存使用效率", "3. 潜在的性能瓶颈", "4. 优化建议"}));
    EXPECT_LT(text->parentWidget()->x(), 20); // the assistant's side is the left
    EXPECT_EQ(text->look().colour, MockupStyle::current().onSurface);
}

TEST_F(MockupPiecesTest, UnreadBadgesOnlyAboveZero)
{
    // 0 is the boundary: the badge has to disappear and not show "0".
    for (const int unread : {0, 2}) {
        std::unique_ptr<QWidget> card(ScreenshotComponents::_buildSessionCard(nullptr, "文档助手", "预览", "昨天",
                                                                              QColor(0x4ECDC4), unread, false, false));
        std::unique_ptr<QWidget> tile(ScreenshotComponents::_buildSessionTile(nullptr, "文档助手", "预览", "昨天",
                                                                              QColor(0x4ECDC4), unread, false, true));
        // Card and tile come from separate builders, so the same badge and avatar rules are
        // checked on both.
        for (const QWidget *w : {card.get(), tile.get()}) {
            EXPECT_EQ(textsOf(w).contains(QString::number(unread)), unread > 0) << unread;
            EXPECT_TRUE(textsOf(w).contains("文")); // the avatar's first character
        }
        // The tile is built with its last flag true and the card with false, so the pin is
        // expected on the tile alone.
        EXPECT_TRUE(glyphsOf(tile.get()).contains("push_pin"));
        EXPECT_FALSE(glyphsOf(card.get()).contains("push_pin"));
    }
}

// The mock-ups are pictures without behaviour. Presses are sent to the visible children; for keys
// the test sends nothing and checks that no such child takes Tab focus.
TEST_F(MockupPiecesTest, PressesAndKeysChangeNothing)
{
    for (auto *build : {&ScreenshotComponents::_buildEmployeeDetailPermission,
                        &ScreenshotComponents::_buildEmployeeDetailSkills, &ScreenshotComponents::_buildSkillList}) {
        std::unique_ptr<QWidget> view(build(nullptr));
        view->resize(680, 560);
        view->show();
        // Pending layout and paint work is finished before the first picture, so a late change is
        // not mistaken for the effect of a press.
        QCoreApplication::processEvents();
        const QImage before = view->grab().toImage();
        // Press the middle of every piece: switches, card headers, buttons.
        for (QWidget *child : view->findChildren<QWidget *>()) {
            // Hidden children are left out, since a user could not press them.
            if (!child->isVisible())
                continue;
            const QPoint centre = child->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, centre, child->mapToGlobal(centre), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, centre, child->mapToGlobal(centre), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            // Press and release go straight to the child, without hit testing, so widgets covered
            // by others receive them too.
            QCoreApplication::sendEvent(child, &press);
            QCoreApplication::sendEvent(child, &release);
            EXPECT_EQ(child->focusPolicy() & Qt::TabFocus, 0) << child->metaObject()->className();
        }
        QCoreApplication::processEvents();
        // The pictures are compared pixel by pixel, so a toggled switch, an opened card or a
        // lasting pressed look would fail here.
        EXPECT_EQ(view->grab().toImage(), before);
    }
}
