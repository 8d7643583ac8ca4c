#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/table/filter_content_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

FilterLoader loaderOf(std::vector<std::optional<QString>> values)
{
    return [values]() -> QCoro::Task<std::optional<std::vector<FilterItemPtr>>> {
        std::vector<FilterItemPtr> items;
        for (const auto &v : values)
            items.push_back(std::make_shared<FilterItem>(FilterItem{v, false}));
        co_return items;
    };
}

FilterContentStyle style()
{
    static const DesktopLayoutTokens tokens = DesktopLayoutTokens::forScheme(std::nullopt, false);
    return FilterContentStyle::fromTokens(tokens);
}

} // namespace

TEST(FilterContentWidgetTest, FetchesOnShowAndSelectsTheVisibleOptions)
{
    FilterController controller(QStringLiteral("status"), loaderOf({QStringLiteral("xAb"), QStringLiteral("done"),
                                                                    std::nullopt, QStringLiteral("ABc")}));
    auto *view = FilterContentWidget::create(&controller, {}, {}, style());
    std::unique_ptr<QWidget> owner(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->rowCount() == 5; }, 2000));
    EXPECT_EQ(view->size(), QSize(360, 460));

    view->searchField()->setText(QStringLiteral("ab"));
    ASSERT_EQ(view->rowCount(), 3); // Select All, xAb, ABc; the null option never matches
    QTest::mouseClick(view->row(0), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(controller.isSelectAll());
    EXPECT_EQ(controller.getSelectList(),
              (std::vector<std::optional<QString>>{QStringLiteral("xAb"), QStringLiteral("ABc")}));
    EXPECT_FALSE(controller.items()[1]->selected);

    view->searchField()->clear();
    ASSERT_EQ(view->rowCount(), 5);
    QTest::mouseClick(view->row(3), Qt::LeftButton, {}, QPoint(20, 20)); // the "Null" option
    EXPECT_TRUE(controller.items()[2]->selected);
}

TEST(FilterContentWidgetTest, SwitchesFollowTheControllerAndOkClosesFirst)
{
    FilterController controller(QStringLiteral("owner"), loaderOf({QStringLiteral("李")}));
    QStringList calls;
    auto *view = FilterContentWidget::create(
        &controller, [&] { calls << QStringLiteral("ok"); }, [&] { calls << QStringLiteral("close"); }, style());
    std::unique_ptr<QWidget> owner(view);
    view->ascSwitch()->click();
    EXPECT_EQ(controller.asc, std::optional<bool>(true));
    EXPECT_TRUE(view->ascSwitch()->isChecked());
    view->descSwitch()->click();
    EXPECT_FALSE(view->ascSwitch()->isChecked());
    EXPECT_TRUE(view->descSwitch()->isChecked());
    view->clearButton()->click();
    EXPECT_FALSE(view->descSwitch()->isChecked());
    view->cancelButton()->click();
    view->okButton()->click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("close"), QStringLiteral("close"), QStringLiteral("ok")}));
}

TEST(FilterContentGallery, WritesPng)
{
    FilterController controller(QStringLiteral("status"),
                                loaderOf({QStringLiteral("进行中"), QStringLiteral("已完成"), std::nullopt}));
    auto *view = FilterContentWidget::create(&controller, {}, {}, style());
    std::unique_ptr<QWidget> owner(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->rowCount() == 4; }, 2000));
    controller.toggleSelect(controller.items()[1]);
    controller.toggleAsc();
    view->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view->grab().save(ui_kit::test::galleryPath(QStringLiteral("desk_filter_content"))));
}
