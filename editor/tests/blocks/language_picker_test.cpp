/*
 * Tests the language field of a code block, from the plain filter function to key presses, clicks
 * and saved pictures. Picker sets up the whole chain: a surface with one code block, a window
 * holding the picker for that block, and the AutoSuggestBox found inside it. Typing narrows the
 * list; a complete name or a clicked row goes on to the surface's updateCodeLanguage, which
 * RecordingSurface overrides to note the name. The tests then compare the field, the list and the
 * noted names.
 */
#include "editor/block/code/code_block.h"
#include "editor/block/code/code_lang.h"
#include "editor/block/code/code_language_picker.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/tests/blocks/test_host.h"
#include "editor/widget/auto_suggest_box.h"
#include "ui_kit/tests/gallery.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(AutoSuggestBox, FilterTable)
{
    const QStringList items{"java", "javascript", "python", "js"};
    // The filter finds the text anywhere in a name and keeps the order of the items: "s" matches
    // javascript and js, but not java or python. Empty text lets everything through.
    const struct
    {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"", items},
        {"java", {"java", "javascript"}},
        {"s", {"javascript", "js"}},
        {"JS", {}}, // case-sensitive
        {"zzz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filterSuggestions(items, QString::fromUtf8(c.text)), c.expected) << c.text;
}

class RecordingSurface final : public EditSurface
{
public:
    QStringList languages;
    void updateCodeLanguage(ZoltBlock &, const QString &language) override { languages << language; }
};

// Members are destroyed in reverse order, so the surface goes before the window. The picker is a
// child of the window and therefore outlives the surface and has to cope with that.
struct Picker
{
    QWidget window;
    RecordingSurface surface;
    CodeBlock *block = nullptr;
    std::weak_ptr<CodeBlock> weak;
    AutoSuggestBox *box = nullptr;

    explicit Picker(const QString &language)
    {
        window.resize(300, 520);
        surface.resize(600, 400);
        surface.setElements({std::make_shared<PryxCodeElement>(QStringLiteral("x = 1"), language)});
        surface.layoutBlocks();
        // This owning pointer ends with the constructor. Afterwards the test holds the block only
        // through weak, which can show whether anything else still keeps it alive.
        auto shared = std::dynamic_pointer_cast<CodeBlock>(surface.manager.blocks[0]);
        block = shared.get();
        weak = shared;
        QWidget *picker = buildCodeLanguagePicker(shared, &window);
        picker->move(10, 10);
        box = picker->findChild<AutoSuggestBox *>();
        window.show();
    }
    QLineEdit *field() const { return box->field(); }
    // A hidden list counts as height 0, so callers need not tell a closed list from an empty one.
    int listHeight() const { return box->isListShown() ? box->list()->height() : 0; }
};

TEST(CodeLanguagePicker, StartsWithTheBlocksLanguageWhenInTheTable)
{
    EXPECT_EQ(Picker(QStringLiteral("python")).field()->text(), QStringLiteral("python"));
    // A language missing from the table leaves the field empty instead of showing a name that
    // could not be chosen.
    EXPECT_EQ(Picker(QStringLiteral("C")).field()->text(), QString());
    Picker picker(QStringLiteral("cpp"));
    // The starting text already works as a filter, so the full table is offered only after the
    // field is cleared.
    EXPECT_EQ(picker.box->filteredItems(), QStringList{"cpp"});
    picker.field()->clear();
    EXPECT_EQ(picker.box->filteredItems().size(), codeLanguageNames().size());
}

TEST(CodeLanguagePicker, TypingNarrowsAndAFullNameChangesTheLanguage)
{
    Picker picker{QString()};
    QTest::keyClicks(picker.field(), QStringLiteral("pyth"));
    EXPECT_TRUE(picker.box->isListShown());
    EXPECT_EQ(picker.box->list()->count(), picker.box->filteredItems().size());
    EXPECT_GT(picker.box->list()->count(), 0);
    // Rows are 38 high and the list stops at 400: ten rows take 380, while eleven would need 418
    // and are cut off.
    EXPECT_EQ(picker.listHeight(), std::min<int>(picker.box->list()->count() * 38, 400));
    // "pyth" is not a complete name, so nothing may be reported yet.
    EXPECT_TRUE(picker.surface.languages.isEmpty());
    // The list sits 4 below the field, left edges aligned, 110 wide.
    const QPoint fieldBottom = picker.field()->mapTo(&picker.window, QPoint(0, picker.field()->height()));
    EXPECT_EQ(picker.box->list()->geometry().topLeft(), fieldBottom + QPoint(0, 4));
    EXPECT_EQ(picker.box->list()->width(), 110);
    EXPECT_EQ(picker.box->width(), 110);
    QTest::keyClicks(picker.field(), QStringLiteral("on"));
    // Only the last key completes a name, so there is one entry and none for "pytho".
    EXPECT_EQ(picker.surface.languages, QStringList{"python"});
    QTest::keyClick(picker.field(), Qt::Key_Return); // submitting closes the list
    EXPECT_FALSE(picker.box->isListShown());

    picker.field()->selectAll();
    QTest::keyClick(picker.field(), Qt::Key_Backspace);
    EXPECT_FALSE(picker.box->isListShown());
    QTest::keyClicks(picker.field(), QStringLiteral("PYTHON"));
    EXPECT_EQ(picker.listHeight(), 0); // no match: nothing visible, text kept
    EXPECT_EQ(picker.field()->text(), QStringLiteral("PYTHON"));
    // Matching is case-sensitive, so the list of names still holds just the entry from before.
    EXPECT_EQ(picker.surface.languages, QStringList{"python"});
}

TEST(CodeLanguagePicker, AChoiceAfterTheBlockIsGoneIsDropped)
{
    Picker picker(QStringLiteral("cpp"));
    picker.surface.setElements({std::make_shared<PryxCodeElement>(QStringLiteral("y"), QStringLiteral("cpp"))});
    picker.surface.layoutBlocks(); // drops the old block from the visible list too
    picker.field()->clear();
    QTest::keyClicks(picker.field(), QStringLiteral("python"));
    // Without this check the empty list below would prove little: it makes sure that the old block
    // was really gone and not merely out of the document.
    ASSERT_TRUE(picker.weak.expired());
    EXPECT_TRUE(picker.surface.languages.isEmpty());
}

TEST(CodeLanguagePicker, TapsShowChooseAndClose)
{
    Picker picker(QStringLiteral("cpp"));
    picker.field()->clear();
    QTest::mouseClick(picker.field(), Qt::LeftButton);
    ASSERT_TRUE(picker.box->isListShown());
    EXPECT_EQ(picker.box->list()->count(), codeLanguageNames().size());
    EXPECT_EQ(picker.listHeight(), 400);
    EXPECT_GT(picker.box->list()->verticalScrollBar()->maximum(), 0); // the rest scrolls

    QListWidget *list = picker.box->list();
    // visualItemRect gives a place within the viewport, so the row is scrolled into view first and
    // the click is sent to the viewport, not to the list.
    list->scrollToItem(list->item(2));
    const QRect row = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(picker.box->isListShown());
    EXPECT_EQ(picker.field()->text(), codeLanguageNames()[2]);
    // Filling the field with the chosen name must not report it a second time.
    EXPECT_EQ(picker.surface.languages, QStringList{codeLanguageNames()[2]});

    QTest::mouseClick(picker.field(), Qt::LeftButton);
    ASSERT_TRUE(picker.box->isListShown());
    // The point lies right of the picker, which starts at 10 and is 110 wide, so this is a click
    // outside it.
    QTest::mouseClick(&picker.window, Qt::LeftButton, {}, QPoint(280, 20));
    EXPECT_FALSE(picker.box->isListShown());
    QTest::mouseClick(picker.field(), Qt::LeftButton);
    QTest::mouseClick(picker.field(), Qt::LeftButton); // a second tap toggles it off
    EXPECT_FALSE(picker.box->isListShown());
    // The arrow is shown while the field has focus, and focus needs an active window, hence the
    // wait before the arrow is checked.
    picker.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker.window, 2000));
    picker.field()->setFocus();
    ASSERT_TRUE(picker.box->arrow()->isVisible());
    QTest::mouseClick(picker.box->arrow(), Qt::LeftButton);
    EXPECT_TRUE(picker.box->isListShown());
}

TEST(CodeLanguagePicker, Screenshot)
{
    // Saves two pictures for each palette, one with the list open and one at rest. They are not
    // compared with anything; the test fails only if saving or the visibility checks fail.
    for (const bool dark : {false, true}) {
        Picker picker(QStringLiteral("cpp"));
        if (dark) {
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(0x20, 0x21, 0x24));
            palette.setColor(QPalette::WindowText, Qt::white);
            palette.setColor(QPalette::Base, QColor(0x2b, 0x2c, 0x30));
            palette.setColor(QPalette::Text, Qt::white);
            picker.window.setPalette(palette);
        }
        picker.field()->setFocus();
        picker.field()->clear();
        QTest::keyClicks(picker.field(), QStringLiteral("java"));
        ASSERT_TRUE(picker.box->isListShown());
        ASSERT_TRUE(picker.window.grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("editor_code_language_picker_%1").arg(dark ? "dark" : "light"))));
        // At rest: faded text, no outline, no arrow.
        picker.box->hideList();
        // Giving up the focus is what hides the arrow; closing the list alone leaves the field
        // focused.
        picker.field()->clearFocus();
        EXPECT_FALSE(picker.box->arrow()->isVisible());
        // Only the corner around the picker is taken, which sits at 10,10 and is 110 wide.
        ASSERT_TRUE(picker.window.grab(QRect(0, 0, 150, 60)).toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("editor_code_language_picker_rest_%1").arg(dark ? "dark" : "light"))));
    }
}

} // namespace
} // namespace editor
