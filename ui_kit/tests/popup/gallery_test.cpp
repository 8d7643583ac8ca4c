/*
 * Renders a drop-down menu and an alert dialog in the light and dark themes and saves each picture
 * through galleryPath. The test parameter picks a theme, whose data is built into the global
 * colours before the page is painted, because the page reads its text colour back from them. The
 * popup is then opened, and the window is grabbed once events have settled.
 */
#include "popup_test_window.h"
#include "ui_kit/tests/gallery.h"

#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/custom_menu_controller.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

void settleGallery()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

using ui_kit::test::galleryPath;

struct Theme
{
    const char *name;
    AppThemeData data;
};

std::vector<Theme> themes()
{
    return {{"light", AppThemeData{}}, {"dark", AppThemeData::darkTheme()}};
}

// The text colour comes from the global appColor() and the other colours from theme, so
// appColor().build() must already have run with the same theme; otherwise one theme's text would
// stand on another's background.
void paintPage(TestWindow &w, const AppThemeData &theme)
{
    QPalette p = w.window.palette();
    p.setColor(QPalette::Window, theme.dark ? QColor(0xFF101010) : QColor(0xFFF7F7F8));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, appColor().textColor());
    p.setColor(QPalette::Button, theme.dark ? QColor(0xFF242424) : QColor(0xFFF2F3F5));
    w.window.setPalette(p);
    w.window.setAutoFillBackground(true);
}

class GalleryTest : public ::testing::TestWithParam<int>
{
protected:
    // appColor() outlives the test, so the default theme is put back; the dark run would otherwise
    // leave its colours to later tests in the process.
    void TearDown() override { appColor().build(AppThemeData{}); }
};

TEST_P(GalleryTest, DropDownMenu)
{
    // A copy, because the vector themes() returns is gone after this statement.
    const Theme t = themes()[GetParam()];
    appColor().build(t.data);
    TestWindow w({420, 300});
    paintPage(w, t.data);
    QPushButton *anchor = w.button("更多", {20, 20, 80, 30});
    DropMenu sub{{DropMenu{{}, "按名称"}, DropMenu{{}, "按时间"}}, "排序方式"};
    DropMenu off;
    off.text = "移动到…";
    off.enabled = false;
    off.children = {DropMenu{{}, "x"}};
    DropMenuOptions options;
    options.width = 160;
    PopupWindowWidget *popup = showDropMenu(anchor, {DropMenu{{}, "重命名"}, sub, off, DropMenu{{}, "删除"}}, options);
    auto *menu = qobject_cast<DropMenuWidget *>(popup->child());
    w.move(w.centre(menu->panel(0)->entries().at(1)));
    settleGallery();
    // Stops here if the hover opened no submenu, since panel(1) is used next.
    ASSERT_EQ(menu->levelCount(), 2);
    w.move(w.centre(menu->panel(1)->entries().at(0)));
    settleGallery();
    const QImage image = w.window.grab().toImage();
    ASSERT_TRUE(image.save(galleryPath(QString("drop_down_menu_") + t.name)));
}

TEST_P(GalleryTest, AlertDialog)
{
    const Theme t = themes()[GetParam()];
    appColor().build(t.data);
    TestWindow w({480, 320});
    paintPage(w, t.data);
    w.button("页面上的按钮", {20, 20, 120, 30});
    auto *field = new QLineEdit;
    field->setPlaceholderText("请输入文档名称");
    auto *cancel = new QPushButton("取消");
    auto *ok = new QPushButton("确定");
    cancel->setFlat(true);
    ok->setFlat(true);
    auto *dialog = new CustomAlertDialog(new QLabel("重命名"), field, {cancel, ok});
    showCustomAlertDialog(&w.window, dialog);
    settleGallery();
    EXPECT_GE(dialog->card()->width(), 280);
    const QImage image = w.window.grab().toImage();
    ASSERT_TRUE(image.save(galleryPath(QString("alert_dialog_") + t.name)));
}

// The values are indexes into themes() and must stay within it; 1 gives a test name ending in
// "/dark".
INSTANTIATE_TEST_SUITE_P(Themes, GalleryTest, ::testing::Values(0, 1),
                         [](const auto &info) { return std::string(themes()[info.param].name); });

} // namespace
