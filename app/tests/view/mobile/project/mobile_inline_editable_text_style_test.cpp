#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/project/mobile_inline_editable_text_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

// A phone-wide window with the control over a field that takes the focus away.
class MobileInlineEditableTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTheme(false);
        window.resize(360, 420);
        column = new QVBoxLayout(&window);
        elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        column->addStretch();
    }
    // The controls are in place before the window shows, as on the page.
    void showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    void TearDown() override { useTheme(false); }

    InlineEditableText *add(InlineEditableTextOptions options)
    {
        options.onSave = [this](const QString &text) { saved << text; };
        auto *control = new InlineEditableText(std::move(options), mobileInlineEditableTextStyle());
        column->insertWidget(column->count() - 2, control);
        return control;
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // A finger's tap, then the field takes the focus.
    static void tapToEdit(InlineEditableText *control)
    {
        static QPointingDevice *finger = QTest::createTouchDevice();
        const QPoint at = control->mapTo(control->window(), QPoint(20, control->height() / 2));
        QTest::touchEvent(control->window(), finger).press(0, at, control->window());
        QTest::touchEvent(control->window(), finger).release(0, at, control->window());
        ASSERT_TRUE(control->isEditing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->editor()->hasFocus(); }, 2000));
    }
    static void replaceText(QWidget *editor, const QString &text)
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->selectAll();
            line->insert(text);
        } else if (auto *area = qobject_cast<QPlainTextEdit *>(editor)) {
            area->selectAll();
            area->insertPlainText(text);
        }
    }

    QWidget window;
    QVBoxLayout *column = nullptr;
    QLineEdit *elsewhere = nullptr;
    QStringList saved;
};

TEST_F(MobileInlineEditableTextTest, EnterFocusLossAndRemovalEachSaveTheTrimmedChangeOnce)
{
    auto *title = add({.value = QStringLiteral("Beta 项目"), .maxLines = 1, .hintText = QStringLiteral("点击输入")});
    auto *description = add({.value = QString(), .maxLines = 3, .hintText = QStringLiteral("点击输入描述（可选）")});
    showWindow();
    EXPECT_EQ(description->displayText(), QStringLiteral("点击输入描述（可选）"));

    // Enter ends a one-line edit and a multi-line one alike; the field's own second event saves nothing more.
    const struct
    {
        InlineEditableText *control;
        QString typed;
        QStringList expected;
    } enters[] = {
        {title, QStringLiteral("  Gamma 项目 "), {QStringLiteral("Gamma 项目")}},
        {title, QStringLiteral("Gamma 项目"), {}},
        {description, QStringLiteral(" 新的说明"), {QStringLiteral("新的说明")}},
    };
    for (const auto &e : enters) {
        saved.clear();
        tapToEdit(e.control);
        replaceText(e.control->editor(), e.typed);
        QTest::keyClick(e.control->editor(), Qt::Key_Return);
        settle();
        EXPECT_FALSE(e.control->isEditing()) << e.typed.toStdString();
        EXPECT_EQ(saved, e.expected) << e.typed.toStdString();
        if (!e.expected.isEmpty())
            e.control->setValue(e.expected.first()); // the caller shows the stored value
    }
    EXPECT_TRUE(QPointer<QWidget>(description->editor())->isHidden());

    // Leaving the field saves; a value shown meanwhile leaves the typed text alone.
    saved.clear();
    tapToEdit(description);
    replaceText(description->editor(), QStringLiteral("改过的说明"));
    description->setValue(QStringLiteral("别处改的"));
    EXPECT_EQ(description->editorText(), QStringLiteral("改过的说明"));
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !description->isEditing(); }, 2000));
    EXPECT_EQ(saved, QStringList{QStringLiteral("改过的说明")});

    // The page going away mid-edit keeps what was typed.
    saved.clear();
    tapToEdit(title);
    replaceText(title->editor(), QStringLiteral("Delta"));
    delete title;
    EXPECT_EQ(saved, QStringList{QStringLiteral("Delta")});
}

TEST_F(MobileInlineEditableTextTest, TheBoxFitsItsTextAtThePagesWidthInThePhonesColours)
{
    auto *hint = add({.value = QString(), .maxLines = 3, .hintText = QStringLiteral("点击输入描述（可选）")});
    auto *one = add({.value = QStringLiteral("/srv/beta"), .maxLines = 1, .hintText = QStringLiteral("工作路径")});
    auto *cut = add(
        {.value = QStringLiteral("一段很长的项目说明，一行放不下，两行也放不下，要在第三行的末尾被省略号截断，"
                                 "这样卡片不会被撑得太高，后面的内容还有很多很多很多很多"),
         .maxLines = 3,
         .hintText = QStringLiteral("描述")});
    showWindow();
    // A short hint in a three-line box takes one line at the page's width, as a short value does.
    EXPECT_EQ(hint->height(), one->height());
    EXPECT_GT(cut->height(), 2 * one->height() - 2 * 10);
    EXPECT_LT(cut->height(), 4 * one->height());

    // The picture shows the edit field too.
    one->startEditing();
    for (bool dark : {false, true}) {
        useTheme(dark);
        settle();
        const QImage shot = window.grab().toImage();
        // The box is drawn from the phone's surface colours: dark on dark, light on light.
        const QColor inside = shot.pixelColor(one->mapTo(&window, QPoint(4, one->height() / 2))
                                              * shot.devicePixelRatio());
        EXPECT_EQ(inside.lightness() < 128, dark) << inside.name().toStdString();
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, dark ? QStringLiteral("mobile_inline_editable_text_dark")
                                                            : QStringLiteral("mobile_inline_editable_text_light")));
    }
}

} // namespace
} // namespace tavrio::test
