#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/desktop/desktop_auth_field_label.h"
#include "app/widgets/desktop/desktop_auth_header.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_page_frame.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_menu_divider.h"
#include "app/widgets/desktop/desktop_menu_text.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/desktop_sidebar_section_header.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/desktop/search_text_highlight_widget.h"
#include "app/widgets/desktop/sidebar_section_action_button_style.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// A plain sheet in one token colour that holds the samples in a column.
class Sheet : public QWidget
{
public:
    Sheet(QColor background, int width) : _background(std::move(background))
    {
        setFixedWidth(width);
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(16, 16, 16, 16);
        _column->setSpacing(14);
    }
    void add(QWidget *widget) { _column->addWidget(widget); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _background); }

private:
    QColor _background;
    QVBoxLayout *_column;
};

QWidget *authForm(const DesktopAuthStyle &style, const DesktopLayoutTokens &tokens, bool loading)
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (loading)
        column->addWidget(new DesktopAuthHeader(
            {QStringLiteral("欢迎回来"), QStringLiteral("登录后同步你的笔记、文档和任务"), {}, new TavrioLogo(44), true},
            style));
    else
        column->addWidget(new DesktopAuthHeader({QStringLiteral("重置密码"),
                                                 QStringLiteral("输入注册邮箱，我们会把验证码发送到这个邮箱，验证后即可设置新密码"),
                                                 QStringLiteral("lock_reset"), nullptr, false},
                                                style));
    column->addSpacing(16);
    for (const QString &name : {QStringLiteral("邮箱地址"), QStringLiteral("密码")}) {
        auto *label = new DesktopAuthFieldLabel(name, style);
        auto *field = new QLineEdit;
        label->setBuddy(field);
        column->addWidget(label);
        column->addWidget(field);
    }
    column->addWidget(new DesktopAuthInfoBox(new QLabel(QStringLiteral("验证码已发送，请查收邮件")),
                                             QStringLiteral("info"), !loading, tokens));
    auto *primary = new DesktopAuthPrimaryButton(loading ? QStringLiteral("登录") : QStringLiteral("发送验证码"),
                                                 loading ? QString() : QStringLiteral("send"), style);
    primary->setLoading(loading);
    column->addWidget(primary);
    column->addWidget(new DesktopAuthLinkButton(QStringLiteral("返回登录"), style), 0, Qt::AlignHCenter);
    return form;
}

QWidget *toolbars(const DesktopLayoutTokens &tokens)
{
    const auto style = DesktopToolbarStyle::fromTokens(tokens);
    const ButtonStyle icon = tokens.iconButtonStyle();
    auto *sheet = new Sheet(tokens.surfaceColor(), 520);
    sheet->add(new DesktopToolbar({new DesktopIconButton(QStringLiteral("menu"), 18, icon, QStringLiteral("菜单")),
                                   QStringLiteral("任务列表"),
                                   QStringLiteral("本周 12 项，已完成 5 项"),
                                   {new DesktopIconButton(QStringLiteral("search"), 18, icon, QStringLiteral("搜索")),
                                    new DesktopIconButton(QStringLiteral("add"), 18, tokens.iconButtonStyle(true),
                                                          QStringLiteral("新建"))},
                                   48},
                                  style));
    sheet->add(new DesktopToolbar({nullptr, QStringLiteral("文档"), {}, {}, 46}, style));
    sheet->add(new DesktopToolbar(
        {nullptr,
         QStringLiteral("一个很长很长的页面标题，用来看看它在窄的工具栏里是不是会被省略号截断而不会挤掉右侧的按钮"),
         QStringLiteral("副标题同样只有一行，放不下的部分用省略号表示，不换行也不覆盖按钮"),
         {new DesktopIconButton(QStringLiteral("more_horiz"), 18, icon, QStringLiteral("更多"))},
         48},
        style));
    return sheet;
}

QWidget *emptyStates(const DesktopLayoutTokens &tokens)
{
    const auto style = DesktopEmptyStateStyle::fromTokens(tokens);
    auto *sheet = new Sheet(tokens.surfaceColor(), 420);
    sheet->add(new DesktopEmptyState({QStringLiteral("inbox"), QStringLiteral("暂无任务"),
                                      QStringLiteral("新建一个任务，或者从模板开始\n完成的任务会出现在这里"),
                                      new QPushButton(QStringLiteral("新建任务")), QMargins(24, 24, 24, 24),
                                      Qt::AlignCenter},
                                     style));
    sheet->add(new DesktopEmptyState(
        {QStringLiteral("search_off"), QStringLiteral("没有找到结果"), {}, nullptr, QMargins(12, 12, 12, 12), Qt::AlignCenter},
        style));
    return sheet;
}

QWidget *segmentedNavs(const DesktopLayoutTokens &tokens)
{
    const auto style = DesktopSegmentedNavStyle::fromTokens(tokens);
    auto *sheet = new Sheet(tokens.surfaceColor(), 420);
    sheet->add(new DesktopSegmentedNav({{QStringLiteral("2024"), QStringLiteral("event"), {}, false, {}},
                                        {QStringLiteral("2025"), QStringLiteral("event"), {}, true, {}},
                                        {QStringLiteral("2026"), QStringLiteral("event"), {}, false, {}}},
                                       style));
    sheet->add(new DesktopSegmentedNav({{QStringLiteral("链接"), QStringLiteral("link"), {}, false, tokens.roseColor()},
                                        {QStringLiteral("统计"), QStringLiteral("bar_chart"), {}, true, tokens.roseColor()}},
                                       style));
    auto *narrow = new DesktopSegmentedNav({{QStringLiteral("全部的链接集合"), QStringLiteral("folder"), {}, true, {}},
                                            {QStringLiteral("最近访问的链接"), QStringLiteral("history"), {}, false, {}}},
                                           style);
    narrow->setFixedWidth(200);
    sheet->add(narrow);
    return sheet;
}

QWidget *sidebarAndMenu(const DesktopLayoutTokens &tokens)
{
    const auto style = DesktopSidebarStyle::fromTokens(tokens);
    auto *sheet = new Sheet(tokens.surfaceSoftColor(), 280);
    sheet->add(new DesktopSidebarSectionHeader(
        QStringLiteral("我的空间"),
        new DesktopIconButton(QStringLiteral("add"), 16, sidebarSectionActionButtonStyle(tokens), QStringLiteral("新建")),
        style));
    sheet->add(new DesktopSidebarSectionHeader(QStringLiteral("一个很长的分组名称会在这里被省略号截断"), nullptr, style));
    sheet->add(new DesktopSidebarCollapsibleSectionHeader({QStringLiteral("收藏"), false, {}, nullptr},
                                                          DesktopSectionHeaderStyle::fromTokens(tokens)));
    // A menu panel: two entries, a divider, one more.
    const MenuItemStyle item = tokens.popupMenuItemStyle(220);
    auto *menu = new QWidget;
    auto *entries = new QVBoxLayout(menu);
    entries->setContentsMargins(6, 6, 6, 6);
    entries->setSpacing(0);
    QFont font = menu->font();
    font.setPixelSize(13);
    for (const QString &text : {QStringLiteral("重命名"), QStringLiteral("复制链接")}) {
        auto *entry = new DesktopMenuText(text, font, item.foreground({}).value());
        entry->setFixedHeight(item.size.height());
        entry->setContentsMargins(item.padding);
        entries->addWidget(entry);
    }
    entries->addWidget(new DesktopMenuDivider(style));
    auto *last = new DesktopMenuText(QStringLiteral("一个特别长的菜单项文字会被省略号截断"), font, item.foreground({}).value());
    last->setFixedHeight(item.size.height());
    last->setContentsMargins(item.padding);
    entries->addWidget(last);
    menu->setFixedWidth(220);
    sheet->add(new DesktopPopupPanel(menu, QSize(220, 3 * 36 + 9 + 12), tokens));
    return sheet;
}

QWidget *filterChips(const DesktopLayoutTokens &tokens)
{
    const auto style = FilterChipStyle::fromTokens(tokens);
    auto *sheet = new Sheet(tokens.neutralBackgroundColor(), 420);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new FilterChip(QStringLiteral("全部"), true, style));
    line->addWidget(new FilterChip(QStringLiteral("上传"), false, style));
    line->addWidget(new FilterChip(QStringLiteral("下载"), false, style));
    auto *focused = new FilterChip(QStringLiteral("失败"), false, style);
    line->addWidget(focused);
    line->addStretch(1);
    sheet->add(row);
    focused->setFocus(Qt::TabFocusReason);
    return sheet;
}

QWidget *highlights(const DesktopLayoutTokens &tokens)
{
    auto *sheet = new Sheet(tokens.surfaceColor(), 320);
    const QColor mark = desktop_kit::withAlpha(tokens.amberColor(), 0.35);
    const QString body = QStringLiteral("这是一段很长的笔记内容，前面有很多与搜索无关的文字，直到这里才出现季度报告这个关键词，"
                                        "之后还有季度报告的后续安排和需要补充的材料清单，以及下周会议要讨论的几个问题");
    sheet->add(new SearchTextHighlightWidget({QStringLiteral("季度报告"), body, mark, 14, tokens.textColor(), 3, 20}, sheet));
    sheet->add(new SearchTextHighlightWidget(
        {QStringLiteral("report"), QStringLiteral("Weekly REPORT: the report is due on Friday"), mark, 14,
         tokens.textColor(), 2, 50},
        sheet));
    sheet->add(new doc_tree::SearchTextHighlightWidget(
        {QStringLiteral("季度报告"), body, mark, 14, tokens.textColor(), 1, std::nullopt}, sheet));
    return sheet;
}

struct GalleryCase
{
    bool dark;
    double fontSize;
};

class KitGalleryTest : public testing::TestWithParam<GalleryCase>
{
};

} // namespace

TEST_P(KitGalleryTest, RendersEveryComponent)
{
    const GalleryCase c = GetParam();
    test::ScopedKitTheme theme(c.dark, c.fontSize);
    const DesktopLayoutTokens &tokens = theme.tokens();
    const QString suffix = QStringLiteral("_%1_%2").arg(c.dark ? "dark" : "light").arg(int(c.fontSize));

    const auto auth = DesktopAuthStyle::fromTokens(tokens);
    DesktopAuthPageFrame reset(authForm(auth, tokens, false), 500, auth);
    reset.resize(640, 720);
    EXPECT_TRUE(test::saveGalleryPng(reset, QStringLiteral("auth_frame_icon") + suffix));
    DesktopAuthPageFrame login(authForm(auth, tokens, true), 540, auth);
    login.resize(720, 680);
    EXPECT_TRUE(test::saveGalleryPng(login, QStringLiteral("auth_frame_logo_loading") + suffix));

    const std::vector<std::pair<QString, QWidget *>> sheets{
        {QStringLiteral("toolbar"), toolbars(tokens)},           {QStringLiteral("empty_state"), emptyStates(tokens)},
        {QStringLiteral("segmented_nav"), segmentedNavs(tokens)}, {QStringLiteral("sidebar_menu"), sidebarAndMenu(tokens)},
        {QStringLiteral("filter_chip"), filterChips(tokens)},     {QStringLiteral("highlight"), highlights(tokens)}};
    for (const auto &[name, sheet] : sheets) {
        std::unique_ptr<QWidget> owner(sheet);
        sheet->adjustSize();
        // Wrapped texts take the height their final width needs.
        if (sheet->hasHeightForWidth())
            sheet->resize(sheet->width(), sheet->heightForWidth(sheet->width()));
        EXPECT_TRUE(test::saveGalleryPng(*sheet, name + suffix)) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LightDarkTwoSizes, KitGalleryTest,
                         testing::Values(GalleryCase{false, 16}, GalleryCase{true, 16}, GalleryCase{false, 20},
                                         GalleryCase{true, 20}),
                         [](const testing::TestParamInfo<GalleryCase> &info) {
                             return std::string(info.param.dark ? "Dark" : "Light") +
                                    std::to_string(int(info.param.fontSize));
                         });
