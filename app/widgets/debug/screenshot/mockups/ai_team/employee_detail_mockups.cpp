/*
 * Builds the four tab pages of the employee detail view from sample data. Each page builder makes
 * its cards and passes them to detailPage with its tab number and, except for the config page, an
 * action bar; detailPage puts the shared header and tab bar on top and the scrolling cards below.
 * The tab numbers 0 to 3 have to follow the order of the labels in _buildDetailTabBar. The numbers
 * in the action bars are literal text, so they must be kept in step with the cards by hand.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/sample_employees.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

namespace {

QColor hairline()
{
    return MockupStyle::withOpacity(MockupStyle::current().outlineVariant, 0.5);
}

// Header, tab bar, the optional action bar and the scrolling cards.
QWidget *detailPage(QWidget *context, int tab, QWidget *actionBar, const QList<QWidget *> &cards)
{
    QList<QWidget *> bands{ScreenshotComponents::_buildDetailHeader(context),
                           ScreenshotComponents::_buildDetailTabBar(context, tab)};
    // A null action bar adds no band, so the cards follow the tab bar directly.
    if (actionBar)
        bands << actionBar;
    bands << scrollList(cards, 12, {16, 16, 16, 16});
    return page(bands);
}

// The glyph size follows the button by integer division: 36 gives 20 and 32 gives 18. The button
// shows only a glyph, so the name is what accessibility tools can read out.
MockupBox *squareButton(const QString &icon, int size, const QColor &fill, const QColor &glyph, const QString &name)
{
    auto *button = iconTile(icon, size, size / 2 + 2, glyph, fill, 8);
    button->setAccessibleName(name);
    return button;
}

} // namespace

QWidget *ScreenshotComponents::_buildDetailHeader(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    const SampleEmployee &coder = sampleEmployees().first();
    MockupBox::Look look;
    look.bottomLine = hairline();
    auto *header = box(look);
    auto *layout = row(header, {20, 14, 20, 15}, 12);
    layout->addWidget(_buildAvatar(context, coder.name, coder.avatar, 22, 18));
    layout->addWidget(text(coder.name, 17, QFont::DemiBold, s.onSurface));
    layout->addWidget(text(coder.role, 13, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6)));
    // Takes the spare width, which keeps name and role at the left and pushes the chat button to
    // the right edge.
    layout->addStretch(1);
    layout->addWidget(squareButton(QStringLiteral("chat_bubble"), 36, s.primary, s.onPrimary, QStringLiteral("对话")));
    return header;
}

QWidget *ScreenshotComponents::_buildDetailTabBar(QWidget *, int selectedIndex)
{
    const MockupStyle s = MockupStyle::current();
    // Built once, on the first call, and then reused. The position of a label is its tab number,
    // so reordering the list means changing the numbers the page builders pass to detailPage.
    static const QStringList labels{QStringLiteral("配置"), QStringLiteral("Skills"), QStringLiteral("MCP"),
                                    QStringLiteral("权限")};
    MockupBox::Look look;
    look.bottomLine = hairline();
    auto *bar = box(look);
    auto *layout = row(bar);
    for (int i = 0; i < labels.size(); ++i) {
        // Outside 0..3 no tab is selected.
        const bool selected = i == selectedIndex;
        auto *cell = new QWidget;
        // 44 for the caption plus 3 for the indicator line below it; the three heights have to
        // change together.
        cell->setFixedHeight(44 + 3);
        auto *cellLayout = column(cell);
        MockupText::Look label;
        label.font = MockupStyle::font(14, selected ? QFont::DemiBold : QFont::Normal);
        label.colour = selected ? s.primary : s.onSurfaceVariant;
        label.align = Qt::AlignCenter;
        auto *caption = text(labels[i], label);
        caption->setFixedHeight(44);
        cellLayout->addWidget(caption);
        // Tabs that are not selected get a transparent line of the same height, so their captions
        // stay level with the selected one.
        MockupBox::Look indicator;
        indicator.fill = selected ? s.primary : QColor(Qt::transparent);
        auto *line = box(indicator);
        line->setFixedHeight(3); // 2.5, rounded up to whole pixels
        cellLayout->addWidget(line);
        // Equal stretch shares the bar's width evenly between the tabs, whatever the length of
        // their captions.
        layout->addWidget(cell, 1);
    }
    return bar;
}

// Shows countText as it is given; nothing here counts the tiles below the bar.
QWidget *ScreenshotComponents::_buildActionBar(QWidget *, const QString &countText)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.bottomLine = hairline();
    auto *bar = box(look);
    auto *layout = row(bar, {20, 10, 20, 11}, 8);
    layout->addWidget(text(countText, 13, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6)));
    layout->addStretch(1);
    layout->addWidget(squareButton(QStringLiteral("add"), 32, s.primary, s.onPrimary, QStringLiteral("添加")));
    return bar;
}

QWidget *ScreenshotComponents::_buildPermissionActionBar(QWidget *)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.bottomLine = hairline();
    auto *bar = box(look);
    auto *layout = row(bar, {20, 10, 20, 11}, 8);
    layout->addWidget(
        squareButton(QStringLiteral("check_circle"), 32, fixed(kGreen), s.onPrimary, QStringLiteral("保存权限")));
    // squareButton offers a fill but no outline, so the delete button is put together by hand from
    // a bordered box and a centred icon.
    MockupBox::Look outlined;
    outlined.border = s.error;
    outlined.borderWidth = 1;
    outlined.radii = MockupBox::round(8);
    auto *remove = box(outlined);
    remove->setFixedSize(28, 28);
    remove->setAccessibleName(QStringLiteral("删除"));
    row(remove)->addWidget(new MockupIcon(QStringLiteral("delete"), 16, s.error), 0, Qt::AlignCenter);
    layout->addWidget(remove);
    // Here the stretch comes after the buttons, so they sit at the left and the counts at the
    // right, the reverse of _buildActionBar.
    layout->addStretch(1);
    // The two whitelist entries are the one rule listed in the open file card plus the count of 1
    // passed to the collapsed command card; the single blacklist entry is in the file card.
    layout->addWidget(
        text(QStringLiteral("白名单: 2  黑名单: 1"), 13, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6)));
    return bar;
}

QWidget *ScreenshotComponents::_buildEmployeeDetailConfig(QWidget *context)
{
    // Name and role come from the same sample that the header reads, so the first card always
    // matches the header above it.
    const SampleEmployee &coder = sampleEmployees().first();
    const QList<QWidget *> cards{
        _buildConfigGroupCard(
            context,
            {_buildConfigRow(context, QStringLiteral("person"), QStringLiteral("名称"), coder.name, true),
             _buildConfigRow(context, QStringLiteral("description"), QStringLiteral("描述"), coder.role, true)}),
        _buildConfigGroupCard(context,
                              {_buildConfigRow(context, QStringLiteral("psychology"), QStringLiteral("模型配置"),
                                               QStringLiteral("GPT-4o"), false, QStringLiteral("unfold_more"))}),
        _buildConfigGroupCard(
            context, {_buildConfigRow(context, QStringLiteral("article"), QStringLiteral("系统提示词"),
                                      QStringLiteral("你是一个专业的全栈开发助手，擅长代码审查和架构设计。"))}),
        _buildConfigGroupCard(context, {_buildConfigRow(context, QStringLiteral("devices"), QStringLiteral("设备绑定"),
                                                        QStringLiteral("我的电脑 - Windows 11"), false,
                                                        QStringLiteral("chevron_right"))}),
    };
    return detailPage(context, 0, nullptr, cards);
}

QWidget *ScreenshotComponents::_buildEmployeeDetailSkills(QWidget *context)
{
    // The text says two skills because two tiles follow; adding or removing a tile means editing
    // it as well.
    return detailPage(context, 1, _buildActionBar(context, QStringLiteral("2 个技能")),
                      {_buildSkillDetailTile(context, QStringLiteral("code"), QStringLiteral("代码审查"),
                                             QStringLiteral("自动审查代码质量和规范性"), QStringLiteral("Folder")),
                       _buildSkillDetailTile(context, QStringLiteral("api"), QStringLiteral("API调试"),
                                             QStringLiteral("快速测试和调试API接口"), QStringLiteral("Config"))});
}

QWidget *ScreenshotComponents::_buildEmployeeDetailMcp(QWidget *context)
{
    // The two samples cover both badge variants of _buildMcpTile: "stdio" gets the STDIO badge and
    // "streamable-http" the HTTP one.
    return detailPage(
        context, 2, _buildActionBar(context, QStringLiteral("2 个服务")),
        {_buildMcpTile(context, QStringLiteral("文件系统"), QStringLiteral("stdio"),
                       QStringLiteral("/usr/bin/mcp-filesystem"), QStringLiteral("本地文件系统读写服务")),
         _buildMcpTile(context, QStringLiteral("数据库查询"), QStringLiteral("streamable-http"),
                       QStringLiteral("http://127.0.0.1:8080/mcp"), QStringLiteral("MySQL 数据库查询服务"))});
}

QWidget *ScreenshotComponents::_buildEmployeeDetailPermission(QWidget *context)
{
    // Shows both states of the permission card. The first is open, so its lists are drawn and its
    // count of 0 is not used; the second is collapsed, so it needs no lists and shows only the
    // count of 1.
    return detailPage(context, 3, _buildPermissionActionBar(context),
                      {_buildPermissionTypeCard(context, QStringLiteral("visibility"), QStringLiteral("文件读取"), true,
                                                QStringList{QStringLiteral("/home/project/**")},
                                                QStringList{QStringLiteral("/etc/passwd")}, 0),
                       _buildPermissionTypeCard(context, QStringLiteral("terminal"), QStringLiteral("命令执行"), false,
                                                std::nullopt, std::nullopt, 1)});
}

} // namespace tavrio
