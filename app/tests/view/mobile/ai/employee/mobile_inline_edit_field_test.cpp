/*
 * Stacks inline edit fields on a phone-wide page, renders the page to an image and checks its
 * pixels and the fields' geometry. A test first adds its fields, then calls lay(), which applies a
 * theme and lets the layout come to rest; heights and colours mean something only after that.
 * Expected colours come from the current kit style and expected heights from short reference
 * fields, so neither is written down as a fixed value.
 */
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_inline_edit_field.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

// A phone-wide page in the kit's surface colour with the fields stacked on it.
class MobileInlineEditFieldLook : public ::testing::Test
{
protected:
    // The theme is shared by the whole process, so each test hands it back light.
    void TearDown() override { useTheme(false); }

    // The page is the field's parent and deletes it; callers only borrow the pointer.
    mobile::InlineEditField *add(mobile::InlineEditFieldOptions options)
    {
        auto *field = new mobile::InlineEditField(std::move(options), &page);
        column->addWidget(field);
        return field;
    }
    // The theme has to change before the surface colour is read, or the page would be filled with
    // the previous theme's colour.
    void lay(bool dark)
    {
        useTheme(dark);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, MobileKitStyle::current().surface);
        page.setPalette(palette);
        page.setAutoFillBackground(true);
        page.resize(360, 480);
        page.show();
        // Handling one layout request can post another, as when a new width changes a wrapped
        // text's height, so several rounds are run.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        // The focus ring is another picture.
        if (QWidget *focused = page.focusWidget())
            focused->clearFocus();
        page.update();
        QCoreApplication::processEvents();
    }
    // The page as drawn, and one of its pixels in a field's coordinates.
    QColor pixel(const QImage &shot, QWidget *field, QPoint at) const
    {
        // mapTo() gives logical coordinates but the image is in device pixels: at a ratio of 2,
        // page point (4, 20) is read at (8, 40).
        return shot.pixelColor(field->mapTo(&page, at) * shot.devicePixelRatio());
    }

    // Must stay above `column`, whose initialiser uses it; the page owns the layout.
    QWidget page;
    QVBoxLayout *column = new QVBoxLayout(&page);
};

const QString kLong = QStringLiteral(
    "一个很长很长的员工名称，长到一行放不下，需要在行尾用省略号截断才能显示完整的样子");

TEST_F(MobileInlineEditFieldLook, AFilledValueSitsInATintedBoxAnEmptyOneInAnOutlinedBox)
{
    const struct
    {
        const char *label;
        QString value;
        int maxLines;
    } cases[] = {
        {"名称", QStringLiteral("代码助手"), 1},
        {"描述", QString(), 1},
        {"系统提示词", QStringLiteral("你是严谨的工程师。\n只用中文回答。"), 6},
        {"备注", QString(), 6},
    };
    QList<mobile::InlineEditField *> fields;
    for (const auto &c : cases)
        fields << add({.label = QString::fromUtf8(c.label), .value = c.value, .maxLines = c.maxLines});
    column->addStretch();
    // The same fields go through both themes, so they also have to follow a change of theme after
    // they were built.
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        lay(dark);
        const QImage shot = page.grab().toImage();
        const QColor background = MobileKitStyle::current().surface;
        for (mobile::InlineEditField *field : fields) {
            SCOPED_TRACE(field->accessibleName().toStdString());
            const bool filled = !field->value().isEmpty();
            // Inside the box, left of the text; and on its left edge.
            const QColor inside = pixel(shot, field, QPoint(4, field->height() / 2));
            const QColor edge = pixel(shot, field, QPoint(0, field->height() / 2));
            // Compares two booleans: a filled box must differ from the page inside, an empty one
            // must match it.
            EXPECT_EQ(inside != background, filled) << "the tint";
            EXPECT_NE(edge, background) << "a filled box's tint or an empty box's outline";
            if (filled)
                EXPECT_EQ(edge, inside) << "a tinted box has no outline";
            EXPECT_EQ(field->showsOutline(), !filled);
        }
        EXPECT_TRUE(ui_kit::test::saveGallery(&page, dark ? QStringLiteral("mobile_inline_edit_field_dark")
                                                          : QStringLiteral("mobile_inline_edit_field_light")));
    }
}

TEST_F(MobileInlineEditFieldLook, ASingleLineFieldShowsOneCutLineAndAMultiLineFieldTheWholeText)
{
    // The yardstick for the height of one line.
    auto *shortName = add({.label = QStringLiteral("名称"), .value = QStringLiteral("助手")});
    auto *longName = add({.label = QStringLiteral("名称"), .value = kLong});
    auto *twoParagraphs = add({.label = QStringLiteral("名称"), .value = QStringLiteral("第一行\n第二行")});
    QStringList paragraphs;
    for (int i = 1; i <= 9; ++i)
        paragraphs << QStringLiteral("第 %1 条规则").arg(i);
    auto *prompt = add({.label = QStringLiteral("系统提示词"), .value = paragraphs.join(u'\n'), .maxLines = 6});
    auto *shortPrompt = add({.label = QStringLiteral("系统提示词"), .value = QStringLiteral("一条"), .maxLines = 6});
    column->addStretch();
    lay(false);

    for (auto *single : {longName, twoParagraphs}) {
        EXPECT_EQ(single->height(), shortName->height()) << "one line, however long the value";
        // The pencil follows the one line, centred in the control, and stays inside it.
        EXPECT_TRUE(single->rect().contains(single->pencilRect().toRect()));
        EXPECT_NEAR(single->pencilRect().center().y(), single->height() / 2.0, 1.0);
    }
    // Nine lines of a prompt that allows six: all nine show, from the top.
    const int line = shortPrompt->height() - 2 * 8;
    EXPECT_EQ(prompt->height(), 9 * line + 2 * 8);
    EXPECT_LT(prompt->pencilRect().top(), prompt->height());
    // The ninth line starts at 8 + 8 * line, so a pencil below 8 * line stands by the last line,
    // not the first.
    EXPECT_GT(prompt->pencilRect().top(), 8 * line);
}

} // namespace
} // namespace tavrio::test
