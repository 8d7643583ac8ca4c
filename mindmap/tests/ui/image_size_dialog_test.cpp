#include "canvas_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "mindmap/widgets/image_size_dialog.h"
#include "mindmap/widgets/node_tool_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

struct SizeCase
{
    const char *name;
    double pixelRatio;
    const char *field; // "w" or "h": the field typed into
    const char *typed;
    bool lock;
    const char *width; // both fields afterwards
    const char *height;
};

const SizeCase kSizes[] = {
    {"width_follows_ratio", 1, "w", "300", true, "300", "150"},
    {"height_follows_ratio", 1, "h", "100", true, "200", "100"},
    {"unlocked_width_alone", 1, "w", "300", false, "300", "250"},
    {"emptied_width_keeps_height", 1, "w", "", true, "", "250"},
    {"ratio_two", 2, "w", "40", true, "40", "20"},
};

class ImageSizeFields : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ImageSizeFields, FollowTheAspectLock)
{
    const SizeCase c = GetParam();
    ImageSizeDialog dialog(1000, 500, 500.4, 249.5, c.pixelRatio, {});
    EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("500"));
    EXPECT_EQ(dialog.heightField()->text(), QStringLiteral("250"));
    if (!c.lock)
        dialog.lockBox()->setChecked(false);
    QLineEdit *edit = *c.field == 'w' ? dialog.widthField() : dialog.heightField();
    edit->clear();
    if (*c.typed)
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    else
        QTest::keyClick(edit, Qt::Key_Backspace); // an edit that leaves the field empty
    EXPECT_EQ(dialog.widthField()->text(), QString::fromUtf8(c.width)) << c.name;
    EXPECT_EQ(dialog.heightField()->text(), QString::fromUtf8(c.height)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Dialog, ImageSizeFields, ::testing::ValuesIn(kSizes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ImageSizeDialog, NaturalSizeResetLockAndApply)
{
    std::optional<std::pair<double, double>> applied;
    ImageSizeDialog dialog(1000, 500, 300, 150, 2, [&](double w, double h) { applied = std::make_pair(w, h); });
    EXPECT_EQ(dialog.naturalLabel()->text(), QStringLiteral("原始尺寸: 500 × 250"));
    dialog.resetButton()->click();
    EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("500"));
    EXPECT_EQ(dialog.heightField()->text(), QStringLiteral("250"));

    // Turning the lock off and on again takes the height from the width.
    dialog.lockBox()->setChecked(false);
    dialog.heightField()->setText(QStringLiteral("10"));
    dialog.lockBox()->setChecked(true);
    EXPECT_EQ(dialog.heightField()->text(), QStringLiteral("250"));

    dialog.heightField()->clear();
    dialog.applyButton()->click();
    EXPECT_FALSE(applied.has_value());
    EXPECT_FALSE(dialog.messageLabel()->isHidden());
    EXPECT_EQ(dialog.messageLabel()->text(), ImageSizeDialog::kInvalid);
    dialog.heightField()->setText(QStringLiteral("120"));
    dialog.applyButton()->click();
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->first, 500);
    EXPECT_EQ(applied->second, 120);

    // A natural size of 0 leaves the other field as it is.
    ImageSizeDialog flat(0, 0, 40, 30, 1, {});
    QTest::keyClicks(flat.widthField(), QStringLiteral("5"));
    EXPECT_EQ(flat.heightField()->text(), QStringLiteral("30"));
}

TEST(ImageSizeDialog, MenuEntryResizesTheImageNode)
{
    CanvasFixture f(smallMap());
    auto b = f.node("B");
    b->info->image = QStringLiteral("asset-1");
    b->info->imageWidth = 800;
    b->info->imageHeight = 400;
    b->info->imageShowWidth = 200;
    b->info->imageShowHeight = 100;
    ImageSizeDialog *dialog = openImageSizeDialog(*f.controller, b, f.canvas.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("200"));
    dialog->widthField()->clear();
    QTest::keyClicks(dialog->widthField(), QStringLiteral("300"));
    EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("150"));
    dialog->grab().save(ui_kit::test::galleryPath(QStringLiteral("mindmap_image_size_dialog")));
    dialog->applyButton()->click();
    EXPECT_EQ(b->info->imageShowWidth.value_or(0), 300);
    EXPECT_EQ(b->info->imageShowHeight.value_or(0), 150);
    // An edit of the undo history, as any other.
    ASSERT_TRUE(f.controller->canUndo());
    f.controller->undo();
    EXPECT_EQ(b->info->imageShowWidth.value_or(0), 200);
    f.controller->redo();
    EXPECT_EQ(b->info->imageShowWidth.value_or(0), 300);
}

QPushButton *buttonNamed(QWidget *in, const QString &text)
{
    for (auto *b : in->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The map keeps the keyboard while its image's size dialog is open and gets it
// back however the dialog closes: the dialog opens with the caret in its width,
// and a key after it moves the map's selection instead of reaching the dialog.
TEST(ImageSizeDialog, OpensOnItsWidthAndGivesTheKeysBackToTheMap)
{
    enum class Close { escape, cancel, pressOnTheMap };
    for (Close close : {Close::escape, Close::cancel, Close::pressOnTheMap}) {
        SCOPED_TRACE(int(close));
        CanvasFixture f(smallMap());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.canvas.get()));
        f.node("A")->info->image = QStringLiteral("asset-1");
        f.node("A")->info->imageWidth = 800;
        f.node("A")->info->imageHeight = 400;
        f.node("A")->info->imageShowWidth = 200;
        f.node("A")->info->imageShowHeight = 100;
        f.canvas->xAxis().jumpTo(f.canvas->xAxis().pixels() + 200);
        f.controller->selectState().setSelectNode(f.node("A"));
        f.canvas->activateWindow();
        f.canvas->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.canvas.get()));
        const auto bars = f.canvas->assemble().toolBars;
        ASSERT_EQ(bars.size(), 1u);
        QPoint more;
        for (const auto &p : toolButtonPlaces(*bars[0].node, bars[0].rect))
            if (p.button == ToolButton::More)
                more = p.rect.center().toPoint();
        QTest::mouseClick(f.canvas->windowHandle(), Qt::LeftButton, {}, more);
        QMenu *menu = f.canvas->toolMenu();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction *resize = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("调整图片大小"))
                resize = a;
        ASSERT_TRUE(resize);
        menu->setActiveAction(resize);
        QTest::keyClick(menu, Qt::Key_Return);

        QPointer<ImageSizeDialog> dialog;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ImageSizeDialog *>(w); d && d->isVisible())
                dialog = d;
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data()));
        EXPECT_EQ(QApplication::focusWidget(), dialog->widthField());
        EXPECT_EQ(dialog->widthField()->selectedText(), QStringLiteral("200"));
        dialog->grab().save(ui_kit::test::galleryPath(QStringLiteral("mindmap_image_size_dialog_opened")));

        switch (close) {
        case Close::escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case Close::cancel: QTest::mouseClick(buttonNamed(dialog, QStringLiteral("取消")), Qt::LeftButton); break;
        case Close::pressOnTheMap:
            QTest::mouseClick(f.canvas->windowHandle(), Qt::LeftButton, {}, QPoint(5, f.canvas->height() - 5));
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.canvas.get(); }));
        EXPECT_EQ(f.node("A")->info->imageShowWidth.value_or(0), 200);
        if (close != Close::pressOnTheMap) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            f.scheduler.runFrames();
            EXPECT_EQ(f.selected(), QStringLiteral("B"));
        }
    }
}

} // namespace
} // namespace mindmap::test
