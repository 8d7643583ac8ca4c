/*
 * Opens a file picker over in-memory folders and checks what a screen reader and the Tab key find
 * in it. The fixture shows a styled dialog, puts it in a folder with history on both sides and
 * lets the event loop settle. One test walks the tree of accessible interfaces and gathers
 * nameless controls and names that look like icon ligatures, in both views and in the new-folder
 * dialog. The other presses Tab repeatedly, records where the focus lands and compares that with
 * the expected widgets.
 */
#include "app/tests/widgets/desk/memory_file_adapter.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tavrio;

namespace {

// One drive with a folder and a file.
class FolderAdapter : public test::MemoryFileAdapter
{
public:
    FolderAdapter()
    {
        roots = {{"C:", "C:\\", true}};
        folders = {
            {"C:\\", {{"Users", "C:\\Users", true}, {"report.pdf", "C:\\report.pdf", false, 1536}}},
            {"C:\\Users", {}},
        };
    }
};

// Ten passes let work queued by one pass run in a later one. Nothing sleeps here, so a timer with
// a real delay may still be pending afterwards.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Roles outside this list, such as static text or panes, return false, so walk() lets them go
// without a name.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::MenuItem: return true;
    default: return false;
    }
}

struct Finding
{
    QString name;
    QAccessible::Role role;
};

// What an assistive tool meets under `face`: every shown control must carry a
// name, and no name may be an icon font's ligature ("arrow_upward").
void walk(QAccessibleInterface *face, std::vector<Finding> &unnamed, std::vector<Finding> &ligatures)
{
    // Matches lowercase words joined by underscores, or one lowercase word such as "refresh".
    // "Users" and "report.pdf" escape through the capital and the dot, but a test folder named
    // "work" would be reported, so fixture names must avoid that form.
    static const QRegularExpression ligature(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)+$|^[a-z]+$"));
    // Returning here also skips the children, so nothing below a hidden widget is judged.
    if (face->state().invisible)
        return;
    const QString name = face->text(QAccessible::Name).trimmed();
    if (isControl(face->role()) && name.isEmpty())
        unnamed.push_back({name, face->role()});
    // Applies to any role, unlike the check above, so a plain label that exposes its icon text is
    // caught too. An empty name cannot match, as both patterns need a letter.
    if (ligature.match(name).hasMatch())
        ligatures.push_back({name, face->role()});
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface *child = face->child(i))
            walk(child, unnamed, ligatures);
}

std::string describe(const std::vector<Finding> &found)
{
    std::string out;
    for (const Finding &f : found)
        out += "[role " + std::to_string(int(f.role)) + " '" + f.name.toStdString() + "'] ";
    return out;
}

class PickerAccessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool styled = false;
        if (!styled) {
            // The application takes ownership of the style and is shared by the tests, so the
            // static flag installs it once per process.
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
        // Two sources, so the source list is part of what is read.
        dialog = std::make_unique<FilePickerDialog>(
            std::vector<FileSystemAdapterPtr>{std::make_shared<FolderAdapter>(), std::make_shared<FolderAdapter>()},
            PickerConfig{"选择项目工作路径"});
        dialog->resize(800, 560);
        dialog->show();
        // Keyboard focus belongs to the active window; without one, focusWidget() would be null in
        // the Tab test.
        QApplication::setActiveWindow(dialog.get());
        settle();
        // In a folder with history behind it: every button of the bars is enabled.
        base::test::wait(dialog->controller().navigateTo("C:\\"));
        base::test::wait(dialog->controller().navigateTo("C:\\Users"));
        base::test::wait(dialog->controller().goBack());
        settle();
    }

    // Looks the button up by its accessible name, so a missing or changed name comes back as null.
    // Callers must check the pointer before using it.
    QToolButton *button(const QString &name) const
    {
        for (auto *b : dialog->findChildren<QToolButton *>())
            if (b->accessibleName() == name)
                return b;
        return nullptr;
    }

    std::unique_ptr<FilePickerDialog> dialog;
};

TEST_F(PickerAccessibility, EveryControlIsNamedInWordsNotIconNames)
{
    // List first, then grid: the loop ends in the grid, and the table below relies on that when it
    // expects the toggle to offer "列表视图".
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        if (dialog->controller().isGridView() != grid) {
            dialog->viewToggle()->click();
            settle();
        }
        std::vector<Finding> unnamed, ligatures;
        walk(QAccessible::queryAccessibleInterface(dialog.get()), unnamed, ligatures);
        EXPECT_TRUE(unnamed.empty()) << describe(unnamed);
        EXPECT_TRUE(ligatures.empty()) << describe(ligatures);
    }
    // The icon buttons say what their tooltips say.
    const struct
    {
        QToolButton *button;
        const char *name;
    } named[] = {
        {dialog->viewToggle(), "列表视图"}, {button("新建文件夹"), "新建文件夹"},
        {button("上级目录"), "上级目录"},   {button("后退"), "后退"},
        {button("前进"), "前进"},           {button("刷新"), "刷新"},
    };
    for (const auto &n : named) {
        // Stops the test before a null pointer from button() is dereferenced below.
        ASSERT_TRUE(n.button) << n.name;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(n.button);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(n.name));
        EXPECT_EQ(n.button->toolTip(), QString::fromUtf8(n.name));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->pathField())->text(QAccessible::Name),
              QStringLiteral("路径"));
    // The toggle's name follows its tooltip back to the list.
    dialog->viewToggle()->click();
    settle();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->viewToggle())->text(QAccessible::Name),
              QStringLiteral("网格视图"));

    dialog->openNewFolderDialog();
    settle();
    std::vector<Finding> unnamed, ligatures;
    // Starts from the nested dialog, so the findings describe its controls alone.
    walk(QAccessible::queryAccessibleInterface(dialog->newFolderDialog()), unnamed, ligatures);
    EXPECT_TRUE(unnamed.empty()) << describe(unnamed);
    EXPECT_TRUE(ligatures.empty()) << describe(ligatures);
    EXPECT_TRUE(ui_kit::test::saveGallery(dialog.get(), QStringLiteral("file_picker_named_controls")));
    dialog->newFolderDialog()->reject();
}

TEST_F(PickerAccessibility, TabReachesTheBarsAndTheFooter)
{
    dialog->viewToggle()->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), dialog->viewToggle());
    std::set<QWidget *> reached;
    // The count bounds the loop even if the focus gets stuck, and leaves room for it to come round
    // again. Repeated visits do no harm in a set.
    for (int i = 0; i < 60; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        reached.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    const std::vector<std::pair<QWidget *, const char *>> expected = {
        {dialog->viewToggle(), "view toggle"},
        {button("新建文件夹"), "新建文件夹"},
        {button("上级目录"), "上级目录"},
        {button("后退"), "后退"},
        {button("前进"), "前进"},
        {dialog->pathField(), "路径"},
        {button("刷新"), "刷新"},
        {dialog->confirmButton(), "选择文件夹"},
    };
    for (const auto &[widget, what] : expected) {
        ASSERT_TRUE(widget) << what;
        EXPECT_TRUE(reached.count(widget)) << what;
    }
    bool cancelReached = false;
    // The cancel button is recognised by its text among the widgets already reached.
    for (QWidget *w : reached)
        if (auto *b = qobject_cast<QPushButton *>(w); b && b->text() == QStringLiteral("取消"))
            cancelReached = true;
    EXPECT_TRUE(cancelReached);
    // Every stop on the way is named for a screen reader.
    for (QWidget *w : reached) {
        // Covers stops missing from the expected table as well; the class name in the message
        // tells which widget lacks a name.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << w->metaObject()->className();
    }
}

} // namespace
