#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_subtitle_title.h"
#include "app/widgets/dialog/desktop_popup_header.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

const DesktopLayoutTokens &lightTokens()
{
    static const DesktopLayoutTokens tokens = DesktopLayoutTokens::forScheme(std::nullopt, false);
    return tokens;
}

void savePanelPng(QWidget &widget, const QString &name)
{
    widget.show();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(widget.grab().save(ui_kit::test::galleryPath(name)));
}

QLabel *text(const QString &value)
{
    auto *label = new QLabel(value);
    label->setWordWrap(true);
    return label;
}

} // namespace

TEST(DesktopPanelStyleTest, SelectedSurfaceWithoutAccentUsesPrimary)
{
    const auto &tokens = lightTokens();
    const auto selected = DesktopPanelStyle::surface(tokens, true);
    QColor primary = toQColor(tokens.palette().primary);
    EXPECT_EQ(selected.outline.rgb(), primary.rgb());
    EXPECT_NEAR(selected.outline.alphaF(), 0.42, 0.01);
    EXPECT_DOUBLE_EQ(selected.outlineWidth, 1.2);
    const auto accent = DesktopPanelStyle::surface(tokens, true, tokens.roseColor());
    EXPECT_EQ(accent.outline.rgb(), tokens.roseColor().rgb());
    const auto plain = DesktopPanelStyle::surface(tokens, false);
    EXPECT_EQ(plain.fill, tokens.surfaceRaisedColor());
    EXPECT_EQ(plain.outline, tokens.line());
    EXPECT_DOUBLE_EQ(plain.outlineWidth, 1.0);
}

TEST(DesktopPanelStyleTest, InfoBoxAndDialogPanelColours)
{
    const auto &tokens = lightTokens();
    EXPECT_NEAR(DesktopPanelStyle::authInfoBox(tokens, true).outline.alphaF(), 0.24, 0.01);
    EXPECT_EQ(DesktopPanelStyle::authInfoBox(tokens, true).icon, tokens.primaryStrongColor());
    EXPECT_EQ(DesktopPanelStyle::authInfoBox(tokens, false).outline, tokens.neutralLineColor(0.1));
    EXPECT_EQ(DesktopPanelStyle::dialogPanel(tokens).fill, DesktopLayoutTokens::surfaceMix(0.82));
    EXPECT_EQ(DesktopPanelStyle::dialogPanel(tokens, tokens.blueColor()).fill, tokens.blueColor());
    EXPECT_EQ(DesktopPanelStyle::popupPanel(tokens).radius, 10);
}

TEST(DesktopPopupPanelTest, BoxKeepsTheGivenSize)
{
    DesktopPopupPanel panel(text(QStringLiteral("内容")), QSize(320, 48), lightTokens());
    EXPECT_EQ(panel.panelSize(), QSize(320, 48));
}

TEST(DesktopPopupHeaderTest, CloseCallsBack)
{
    int closes = 0;
    DesktopPopupHeader header({QStringLiteral("同步任务"), QStringLiteral("sync"), {}, [&] { ++closes; }},
                              lightTokens());
    EXPECT_EQ(header.closeButton()->toolTip(), QStringLiteral("关闭"));
    QTest::mouseClick(header.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST(DesktopPanelsGallery, WritesPng)
{
    const auto &tokens = lightTokens();
    QWidget page;
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, tokens.neutralBackgroundColor());
    page.setPalette(palette);
    page.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(
        new DesktopSurface({text(QStringLiteral("普通卡片")), QMargins(12, 12, 12, 12), false, {}, {}}, tokens));
    column->addWidget(
        new DesktopSurface({text(QStringLiteral("选中的卡片")), QMargins(12, 12, 12, 12), true, {}, {}}, tokens));
    column->addWidget(
        new DesktopAuthInfoBox(text(QStringLiteral("验证码已发送到你的邮箱。")), QStringLiteral("info"), true, tokens));
    column->addWidget(
        new DesktopAuthInfoBox(text(QStringLiteral("未高亮的提示。")), QStringLiteral("info"), false, tokens));
    column->addWidget(new DesktopDialogSubtitleTitle(QStringLiteral("导入笔记"),
                                                     QStringLiteral("从 Markdown 文件夹导入，保留目录结构"), tokens,
                                                     text(QStringLiteral("1 / 3"))));
    column->addWidget(new DesktopDialogPanel(text(QStringLiteral("预览区域")), tokens));
    auto *popupBody = new QWidget;
    auto *popupColumn = new QVBoxLayout(popupBody);
    popupColumn->setContentsMargins(0, 0, 0, 0);
    popupColumn->addWidget(
        new DesktopPopupHeader({QStringLiteral("同步任务"), QStringLiteral("sync"), {}, {}}, tokens));
    popupColumn->addWidget(text(QStringLiteral("  没有进行中的任务")), 1);
    column->addWidget(new DesktopPopupPanel(popupBody, QSize(320, 160), tokens), 0, Qt::AlignHCenter);
    page.resize(400, 640);
    savePanelPng(page, QStringLiteral("desk_panels"));
}
