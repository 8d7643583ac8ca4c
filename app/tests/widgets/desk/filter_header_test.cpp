#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/table/filter_content_widget.h"
#include "app/widgets/table/filter_header_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

FilterHeaderStyle style()
{
    static const DesktopLayoutTokens tokens = DesktopLayoutTokens::forScheme(std::nullopt, false);
    return FilterHeaderStyle::fromTokens(tokens);
}

} // namespace

TEST(FilterHeaderWidgetTest, ThreeTapsCycleTheSort)
{
    std::vector<std::optional<bool>> sorts;
    FilterHeaderWidget header(
        {{}, QStringLiteral("状态"), {}, std::nullopt, [&](std::optional<bool> s) { sorts.push_back(s); }}, style());
    header.resize(120, 40);
    EXPECT_EQ(header.sortGlyphColor(), style().hint);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(sorts, (std::vector<std::optional<bool>>{true, false, std::nullopt}));
    EXPECT_FALSE(header.sortState());
}

TEST(FilterHeaderWidgetTest, BuiltWithASortUsesThePrimaryColour)
{
    FilterHeaderWidget header({{}, QStringLiteral("状态"), {}, false, {}}, style());
    EXPECT_EQ(header.sortGlyphColor(), style().primary);
    EXPECT_EQ(header.sortState(), std::optional<bool>(false));
}

TEST(FilterHeaderWidgetTest, LongTitleScalesDownToFit)
{
    FilterHeaderWidget narrow({{}, QStringLiteral("最后一次修改的时间"), {}, true, {}}, style());
    narrow.resize(80, 40);
    FilterHeaderWidget wide({{}, QStringLiteral("最后一次修改的时间"), {}, true, {}}, style());
    wide.resize(400, 40);
    EXPECT_LT(narrow.titlePixelSize(), wide.titlePixelSize());
    EXPECT_EQ(wide.titlePixelSize(), 14);
}

TEST(FilterHeaderWidgetTest, FilterGlyphOpensThePopupUnderTheCellAndCloseFadesOut)
{
    static const DesktopLayoutTokens tokens = DesktopLayoutTokens::forScheme(std::nullopt, false);
    FilterController controller(QStringLiteral("status"),
                                []() -> QCoro::
                                         Task<std::optional<std::vector<FilterItemPtr>>> {
        co_return std::vector<FilterItemPtr>{std::make_shared<FilterItem>(FilterItem{QStringLiteral("进行中"), false})};
    });
    QWidget window;
    window.resize(900, 600);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, tokens.neutralBackgroundColor());
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    int sorts = 0;
    QPointer<FilterContentWidget> content;
    auto *header = new FilterHeaderWidget({{false, true},
                                           QStringLiteral("状态"),
                                           [&]() -> QWidget * {
                                               content = FilterContentWidget::create(
                                                   &controller, {}, {}, FilterContentStyle::fromTokens(tokens));
                                               return content;
                                           },
                                           std::nullopt,
                                           [&](std::optional<bool>) { ++sorts; }},
                                          style(), &window);
    header->setGeometry(600, 20, 160, 40);
    window.show();
    QTest::mouseClick(header, Qt::LeftButton, {}, header->filterGlyphRect().center());
    EXPECT_EQ(sorts, 0); // the glyph opens the popup, it does not sort
    ASSERT_NE(header->popup(), nullptr);
    ASSERT_TRUE(content);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->rowCount() == 2; }, 2000));
    const QPoint at = content->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(at, QPoint(760 - 360, 60)); // right edges aligned, top on the cell's bottom
    QTest::qWait(150);
    EXPECT_TRUE(window.grab().save(ui_kit::test::galleryPath(QStringLiteral("desk_filter_popup"))));

    header->closePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->popup() == nullptr || header->popup()->isClosed(); }, 2000));
    EXPECT_EQ(controller.parent(), nullptr); // the filter controller outlives its popup
}

TEST(FilterHeaderGallery, WritesPng)
{
    QWidget row;
    QPalette palette = row.palette();
    palette.setColor(QPalette::Window, DesktopLayoutTokens::forScheme(std::nullopt, false).neutralSurfaceSoftColor());
    row.setPalette(palette);
    row.setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new FilterHeaderWidget({{true, true}, QStringLiteral("名称"), {}, std::nullopt, {}}, style()));
    layout->addWidget(new FilterHeaderWidget({{false, true}, QStringLiteral("状态"), {}, true, {}}, style()));
    layout->addWidget(new FilterHeaderWidget({{false, true}, QStringLiteral("负责人"), {}, false, {}}, style()));
    layout->addWidget(
        new FilterHeaderWidget({{false, true}, QStringLiteral("最后一次修改的时间"), {}, true, {}}, style()));
    row.resize(480, 40);
    row.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(row.grab().save(ui_kit::test::galleryPath(QStringLiteral("desk_filter_header"))));
}
