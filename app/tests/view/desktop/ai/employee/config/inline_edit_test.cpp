/*
 * Tests the two controls that show a text and turn into an editor when clicked, by sending them
 * clicks, keys and focus changes. A test puts a control above a second line edit, starts the edit
 * with beginEdit, types, and ends it by Enter, the check mark or moving the focus to that line
 * edit. What the callbacks report is collected in saved and ended, which is how a double or a
 * missing save is noticed. The two controls differ on purpose in the checks: a multi-line
 * InlineEditField takes Enter as a line break and drops its text on removal, while
 * InlineEditableText saves in both cases.
 */
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_field.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_editable_text.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tavrio::test {
namespace {

// A window with the control under test over another field that takes the focus away.
class InlineEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTheme(false);
        window.resize(420, 260);
        column = new QVBoxLayout(&window);
        elsewhere = new QLineEdit(&window);
        column->addWidget(elsewhere);
        // The stretch takes the spare height, so the control gets what it asks for and not a share
        // of the window.
        column->addStretch();
    }

    // Puts the control at the top and makes the window active, without which no editor in it would
    // receive the focus. The window becomes the control's parent and deletes it unless the test
    // does so earlier.
    void show(QWidget *control)
    {
        column->insertWidget(0, control);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Clicks the control and waits for its field to take the focus.
    void beginEdit(QWidget *control, QWidget *(*editor)(QWidget *))
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 10));
        // The editor is asked for after the click, so a control may create it when the edit
        // starts. The function passed in must fit the type of the control.
        QWidget *field = editor(control);
        ASSERT_TRUE(field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    }

    // Overwrites the two callbacks of the options with the recording ones, so a test need not set
    // them.
    InlineEditField *field(InlineEditFieldOptions options)
    {
        options.onSave = [this](const QString &t) { saved << t; };
        options.onEditEnd = [this] { ++ended; };
        auto *f = new InlineEditField(std::move(options));
        show(f);
        return f;
    }

    QWidget window;
    QVBoxLayout *column = nullptr;
    QLineEdit *elsewhere = nullptr;
    QStringList saved;
    int ended = 0;
};

// Puts text in at the cursor, as typing does; Qt's key helpers take only Latin-1.
void typeText(QWidget *target, const QString &text)
{
    // Does nothing for a widget that is neither of the two editors, in which case the later
    // comparison of the saved text fails.
    if (auto *line = qobject_cast<QLineEdit *>(target))
        line->insert(text);
    else if (auto *area = qobject_cast<QPlainTextEdit *>(target))
        area->insertPlainText(text);
}

// The cast is not checked at run time, so this must be given an InlineEditField, and textEditor
// below an InlineEditableText.
QWidget *fieldEditor(QWidget *w)
{
    return static_cast<InlineEditField *>(w)->editor();
}
QWidget *textEditor(QWidget *w)
{
    return static_cast<InlineEditableText *>(w)->editor();
}

TEST_F(InlineEditTest, AnEmptyFieldShowsItsPlaceholderOrClickToEditAndHintsWithItsLabel)
{
    // Without a placeholder the display text is a general one and the hint is built from the
    // label; a placeholder replaces both.
    InlineEditField bare({.label = QStringLiteral("名称")});
    EXPECT_EQ(bare.displayText(), "点击编辑");
    EXPECT_EQ(bare.hintText(), "输入名称");
    InlineEditField placeholder({.label = QStringLiteral("描述"), .placeholder = QStringLiteral("点击添加描述")});
    EXPECT_EQ(placeholder.displayText(), "点击添加描述");
    EXPECT_EQ(placeholder.hintText(), "点击添加描述");
    InlineEditField filled({.label = QStringLiteral("名称"), .value = QStringLiteral("小助")});
    EXPECT_EQ(filled.displayText(), "小助");
    EXPECT_EQ(filled.accessibleName(), "名称");
}

TEST_F(InlineEditTest, EnterTheCheckMarkAndFocusLossSaveTheTrimmedTextOnceAndEndTheEdit)
{
    enum class End { enter, check, focusLoss };
    // The same edit is ended in three ways, each on a new control, and has to give the same single
    // save.
    for (End end : {End::enter, End::check, End::focusLoss}) {
        SCOPED_TRACE(int(end));
        saved.clear();
        ended = 0;
        auto *f = field({.label = QStringLiteral("名称"), .value = QStringLiteral("旧名")});
        beginEdit(f, fieldEditor);
        auto *line = qobject_cast<QLineEdit *>(f->editor());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), "旧名");
        // Typing inserts at the cursor, so the old name has to go first or it would be part of the
        // saved text.
        line->clear();
        typeText(line, QStringLiteral("  新名  "));
        if (end == End::enter)
            QTest::keyClick(line, Qt::Key_Return);
        else if (end == End::check)
            QTest::mouseClick(f->saveButton(), Qt::LeftButton);
        else
            elsewhere->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isEditing(); }, 2000));
        // The whole list is compared, so a second save fails the test as well: ending by Enter or
        // the check mark may also move the focus, which must not save again.
        EXPECT_EQ(saved, QStringList{QStringLiteral("新名")});
        EXPECT_EQ(ended, 1);
        // The control shows its value until the caller shows it again.
        EXPECT_EQ(f->displayText(), "旧名");
        // Removes the control from the layout before the next round adds its own; its edit is
        // over, so nothing is saved by that.
        delete f;
    }
}

TEST_F(InlineEditTest, AnUnchangedOrUntouchedEditSavesNothingButEndsAndAnErasedTextSavesEmpty)
{
    auto *f = field({.label = QStringLiteral("名称"), .value = QStringLiteral("小助")});
    beginEdit(f, fieldEditor);
    // First edit: nothing is typed, and losing the focus ends it without a save.
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->isEditing(); }, 2000));
    beginEdit(f, fieldEditor);
    // Second edit: the added spaces are trimmed away again, so the text equals the value and
    // counts as unchanged.
    typeText(f->editor(), QStringLiteral("  "));
    QTest::keyClick(f->editor(), Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty());
    // Both edits report their end even though neither of them saved.
    EXPECT_EQ(ended, 2);
    beginEdit(f, fieldEditor);
    qobject_cast<QLineEdit *>(f->editor())->clear();
    QTest::keyClick(f->editor(), Qt::Key_Return);
    // One save of an empty text, not an empty list of saves. The control passes the empty text on
    // and leaves it to its owner to accept or refuse it.
    EXPECT_EQ(saved, QStringList{QString()});
}

TEST_F(InlineEditTest, AMultiLineFieldTakesEnterAsALineBreakAndEndsByTheCheckMark)
{
    auto *f = field({.label = QStringLiteral("系统提示词"), .value = QStringLiteral("第一行"), .maxLines = 6});
    beginEdit(f, fieldEditor);
    // With more than one line allowed the editor is a plain text edit; with one line it is a line
    // edit.
    auto *area = qobject_cast<QPlainTextEdit *>(f->editor());
    ASSERT_TRUE(area);
    // Without this the line break could land in front of the first line.
    area->moveCursor(QTextCursor::End);
    QTest::keyClick(area, Qt::Key_Return);
    typeText(area, QStringLiteral("第二行 "));
    EXPECT_TRUE(f->isEditing());
    EXPECT_TRUE(saved.isEmpty());
    // At least three lines high while editing.
    EXPECT_GE(area->height(), 3 * area->fontMetrics().lineSpacing());
    QTest::mouseClick(f->saveButton(), Qt::LeftButton);
    // Trimming takes the space at the end and leaves the line break inside the text.
    EXPECT_EQ(saved, QStringList{QStringLiteral("第一行\n第二行")});
}

TEST_F(InlineEditTest, ANewValueDuringAnEditLeavesTheTypedTextAndTheNextEditStartsFromIt)
{
    auto *f = field({.label = QStringLiteral("名称"), .value = QStringLiteral("甲")});
    beginEdit(f, fieldEditor);
    typeText(f->editor(), QStringLiteral("乙"));
    // The value changes underneath while 甲乙 stands in the editor; the typed text stays and is what
    // Enter saves.
    f->setValue(QStringLiteral("丙"));
    EXPECT_EQ(f->editorText(), "甲乙");
    QTest::keyClick(f->editor(), Qt::Key_Return);
    EXPECT_EQ(saved, QStringList{QStringLiteral("甲乙")});
    // The owner now hands the saved text back, as it would after storing it, and the next edit
    // begins with that text.
    f->setValue(QStringLiteral("甲乙"));
    EXPECT_EQ(f->displayText(), "甲乙");
    beginEdit(f, fieldEditor);
    EXPECT_EQ(f->editorText(), "甲乙");
    // Removed mid-edit, the field drops what was typed.
    typeText(f->editor(), QStringLiteral("丁"));
    delete f;
    // Still the one save and the one end from the first edit: deleting the control in the middle
    // of an edit reports neither.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(InlineEditTest, TheEditableTextSavesOnceOnEnterAlsoWhenMultiLineAndOnRemoval)
{
    // Run with one line and with three, since Enter has to save in both and must not become a line
    // break in the second.
    for (int lines : {1, 3}) {
        SCOPED_TRACE(lines);
        saved.clear();
        auto *t = new InlineEditableText({.value = QStringLiteral("项目甲"),
                                          .maxLines = lines,
                                          .hintText = QStringLiteral("添加描述"),
                                          .onSave = [this](const QString &s) { saved << s; }});
        show(t);
        beginEdit(t, textEditor);
        typeText(t->editor(), QStringLiteral("乙 "));
        QTest::keyClick(t->editor(), Qt::Key_Return);
        // Read right after the key without waiting, so the edit has to end within the key's own
        // handling.
        EXPECT_FALSE(t->isEditing());
        EXPECT_EQ(saved, QStringList{QStringLiteral("项目甲乙")});
        // The field kept the saved text; the caller's new value arrives after.
        t->setValue(QStringLiteral("项目甲乙"));
        beginEdit(t, textEditor);
        elsewhere->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t->isEditing(); }, 2000));
        // The second edit changed nothing, so the count stays at one.
        EXPECT_EQ(saved.size(), 1);
        // Removed mid-edit with a changed text, it saves once.
        beginEdit(t, textEditor);
        typeText(t->editor(), QStringLiteral("丙"));
        delete t;
        // Deleting the control saved the changed text, and did it once: losing the focus while
        // being destroyed must not add another entry.
        EXPECT_EQ(saved, (QStringList{QStringLiteral("项目甲乙"), QStringLiteral("项目甲乙丙")}));
    }
}

TEST_F(InlineEditTest, TheEditableTextShowsItsHintWhenEmptyAndIgnoresValuesWhileEditing)
{
    auto *t = new InlineEditableText(
        {.value = QString(), .maxLines = 2, .hintText = QStringLiteral("添加描述"), .onSave = [this](const QString &s) {
             saved << s;
         }});
    show(t);
    EXPECT_EQ(t->displayText(), "添加描述");
    beginEdit(t, textEditor);
    typeText(t->editor(), QStringLiteral("新"));
    // Arrives during the edit and is kept without touching the editor.
    t->setValue(QStringLiteral("别处改的"));
    EXPECT_EQ(t->editorText(), "新");
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t->isEditing(); }, 2000));
    EXPECT_EQ(saved, QStringList{QStringLiteral("新")});
    // 新 was saved, but the display shows the value set last. The control does not show its own
    // save; that is left to the owner.
    EXPECT_EQ(t->displayText(), "别处改的");
}

// Measured at its width before the layout gave it one, a short hint took all three lines.
TEST_F(InlineEditTest, TheEditableTextFitsItsTextAtTheWidthItIsGivenAndATapStartsTheEdit)
{
    // No save callback is given here, so the controls have to work without one.
    auto *hint = new InlineEditableText({.value = QString(), .maxLines = 3, .hintText = QStringLiteral("添加描述")});
    column->insertWidget(0, hint);
    auto *one = new InlineEditableText({.value = QStringLiteral("项目甲"), .hintText = QStringLiteral("名称")});
    show(one);
    // Several rounds, because a control that learns its width may change its height and so ask for
    // another layout.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    // The hint may take three lines but needs one, so it must be as high as the control that holds
    // a single line.
    EXPECT_EQ(hint->height(), one->height());

    // Static, so that the touch device is registered once for the process.
    static QPointingDevice *finger = QTest::createTouchDevice();
    // The touch is sent to the window, so the point has to be in the window's coordinates.
    const QPoint at = hint->mapTo(&window, QPoint(20, hint->height() / 2));
    // The sequence sends its events when the temporary object is destroyed at the end of the
    // statement, so press and release arrive as two events, in this order.
    QTest::touchEvent(&window, finger).press(0, at, &window);
    QTest::touchEvent(&window, finger).release(0, at, &window);
    EXPECT_TRUE(hint->isEditing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->editor()->hasFocus(); }, 2000));
}

// Display and edit modes of both controls, light and dark.
TEST_F(InlineEditTest, Pictures)
{
    for (bool dark : {false, true}) {
        useTheme(dark);
        QWidget page;
        page.resize(420, 330);
        page.setAutoFillBackground(true);
        auto *list = new QVBoxLayout(&page);
        // Read after the theme is set, so that the bold name takes the text color of the theme
        // being drawn.
        const auto &tokens = DesktopLayoutTokens::current();
        auto *name = new InlineEditField({.label = QStringLiteral("名称"),
                                          .value = QStringLiteral("写作助手"),
                                          .textStyle = TextStyle{tokens.font(13, QFont::Bold), tokens.textColor(), 0}});
        auto *empty = new InlineEditField(
            {.label = QStringLiteral("描述"), .placeholder = QStringLiteral("点击添加描述")});
        auto *editing = new InlineEditField({.label = QStringLiteral("系统提示词"),
                                             .value = QStringLiteral("你是一名细心的写作助手。\n只用中文回答。"),
                                             .maxLines = 6});
        // Longer than its two lines can hold, so the picture shows the text being cut off.
        auto *text = new InlineEditableText({.value = QStringLiteral("一个很长的项目描述，会在两行之后被省略号截断，"
                                                                     "以免卡片被撑得太高，影响其它字段的阅读。"),
                                             .maxLines = 2,
                                             .hintText = QStringLiteral("添加描述")});
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(empty), static_cast<QWidget *>(editing),
                           static_cast<QWidget *>(text)})
            list->addWidget(w);
        list->addStretch();
        page.show();
        // Started by a call and not by a click, so that one control is in edit mode while the
        // others stay in display mode.
        editing->startEditing();
        QCoreApplication::processEvents();
        // The hover state is set by a made-up enter event, as no real pointer moves over the page.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(name, &enter);
        QTest::qWait(200);
        EXPECT_TRUE(name->isHovered());
        EXPECT_TRUE(ui_kit::test::saveGallery(&page, dark ? QStringLiteral("inline_edit_dark")
                                                          : QStringLiteral("inline_edit_light")));
    }
}

} // namespace
} // namespace tavrio::test
