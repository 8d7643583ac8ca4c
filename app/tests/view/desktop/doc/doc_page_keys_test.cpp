/*
 * Checks that the keyboard returns to the document body after a menu or dialog closes, and that it
 * stays there when the side pane is rebuilt. The first suite runs one test over every Case from
 * cases(): it types into a document, calls the door's function to open something, closes it in the
 * given way, then types again and reads the body's markdown. The doors are lambdas that call the
 * fixture's public helpers, and those rely on view having been set by the test first. The second
 * suite is a single test with two panes.
 */
#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/tests/widgets/window_keys.h"
#include "app/view/desktop/doc/doc_tab_title.h"
#include "app/view/desktop/doc/doc_versions_dialog.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/crdt/ys_edit_controller.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>

namespace tavrio::test {
namespace {

// How a person closes what a door opened.
enum class Way { escape, cancel, outside };

// The result becomes the end of a test name, where googletest accepts only letters, digits and
// underscores. The empty string after the switch is reached just for a value outside the enum.
const char *nameOf(Way way)
{
    switch (way) {
    case Way::escape: return "Escape";
    case Way::cancel: return "Cancel";
    case Way::outside: return "ClickOutside";
    }
    return "";
}

// Door's function type refers to the fixture before the class is defined, so the name has to be
// declared here.
class DocPageKeysTest;

// A menu or dialog the document page opens from one of its controls.
struct Door
{
    // Used in test names, picture names and failure messages, so it must be unique among the doors
    // and free of spaces and punctuation.
    const char *name;
    // Opens it as a person does; what shows, to be closed.
    std::function<QWidget *(DocPageKeysTest &)> open;
};

// The door is held by value, so a case keeps its own copy of the function and does not depend on
// the list it was built from.
struct Case
{
    Door door;
    Way way;
};

// googletest finds this by argument lookup, so it must stay in the same namespace as Case. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.door.name << " closed by " << nameOf(c.way);
}

// The document page with "first line" typed into an open document's body:
// every door opened from the page's controls and closed any way gives the
// keys back to the body, at its caret.
class DocPageKeysTest : public DocPagesBase, public ::testing::WithParamInterface<Case>
{
public:
    void TearDown() override
    {
        // Dialogs are looked up among the application's top-level widgets. One left open by a
        // failed assertion is closed here, before the base class destroys the page's window.
        for (auto *top : QApplication::topLevelWidgets()) {
            if (auto *host = qobject_cast<DesktopDialogHost *>(top); host && host->isVisible())
                host->dismiss();
            if (auto *files = qobject_cast<QFileDialog *>(top); files && files->isVisible())
                files->reject();
        }
        DocPagesBase::TearDown();
    }

    // Set at the start of the test body. moreButton() dereferences it without a check, so nothing
    // that uses that button may run earlier.
    ZoltRichContentView *view = nullptr;

    QAbstractButton *moreButton() const
    {
        // Returns null while the button is hidden, which is why the test waits for it before
        // opening any door.
        for (auto *button : view->findChildren<DesktopIconButton *>())
            if (button->isVisible() && button->accessibleName() == QStringLiteral("更多"))
                return button;
        return nullptr;
    }
    // The newest menu showing `text`, once it shows.
    ui_kit::DropMenuEntryView *shownEntry(const QString &text) const
    {
        // A timeout leaves found null, and that is how callers learn that the entry never showed.
        ui_kit::DropMenuEntryView *found = nullptr;
        waitUntil([&] { return (found = menuEntry(text)) != nullptr; });
        return found;
    }
    ui_kit::PopupWindowWidget *openMenu() const
    {
        // A popup can still be visible after it has been closed, so both states are tested. The
        // closing check in the test treats such a popup as closed too.
        for (auto *popup : window->findChildren<ui_kit::PopupWindowWidget *>())
            if (popup->isVisible() && !popup->isClosed())
                return popup;
        return nullptr;
    }
    // Clicks through the 更多 menu to `path`'s last entry.
    QWidget *choose(const QStringList &path, const std::function<QWidget *()> &shows) const
    {
        // Each entry is awaited before it is clicked, because a submenu's entries appear only
        // after their parent's click. For {转换, 转换为思维导图} that means clicking 更多, waiting for and
        // clicking 转换, waiting for and clicking 转换为思维导图, then polling shows().
        QTest::mouseClick(moreButton(), Qt::LeftButton);
        for (const QString &text : path) {
            ui_kit::DropMenuEntryView *entry = shownEntry(text);
            // The failure is recorded here, where the menu's state can still be described. The
            // null result then ends the test at its own assertion.
            if (!entry) {
                ADD_FAILURE() << "no entry " << text.toStdString() << ": " << shownMenuState();
                return nullptr;
            }
            QTest::mouseClick(entry, Qt::LeftButton);
        }
        QWidget *found = nullptr;
        waitUntil([&] { return (found = shows()) != nullptr; });
        return found;
    }
    // The dialog must be the active window as well as visible, since the Escape key is later sent
    // to whatever holds the focus. Being static, the function can be passed directly as the shows
    // argument of choose().
    static QWidget *shownDialog()
    {
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(top);
                host && host->isVisible() && host->isActiveWindow())
                return host;
        return nullptr;
    }
    static QWidget *shownFileDialog()
    {
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *files = qobject_cast<QFileDialog *>(top); files && files->isVisible() && files->isActiveWindow())
                return files;
        return nullptr;
    }
    QWidget *tabMenu() const
    {
        DocTabTitle *title = docPage()->findChild<DocTabTitle *>();
        if (!title)
            return nullptr;
        // The title's geometry is in its parent's coordinates, so its centre is the right point
        // for a click sent to the parent.
        QTest::mouseClick(title->parentWidget(), Qt::RightButton, {}, title->geometry().center());
        return shownEntry(DuvuZirContentLayoutView::kVersions) ? openMenu() : nullptr;
    }
    QString bodyText() const
    {
        // Reads the first tab of the main pane, so at least one tab must be open. A missing editor
        // gives an empty string, which fails the comparison with the typed text and does not
        // crash.
        auto *content = qobject_cast<DuvuZirDocTabContent *>(
            layout()->primaryTabs()->contentCache.value(layout()->primaryTabs()->tabs.front()->id).data());
        editor::YsEditController *editor = content ? content->richController()->editController() : nullptr;
        return editor ? editor->getMarkdown().trimmed() : QString();
    }
};

// The visible button of `in` read by assistive tools as one of `names`.
QAbstractButton *buttonNamed(QWidget *in, const QStringList &names)
{
    // A button without an accessible interface is skipped, and so is a hidden one, even if its
    // name matches.
    for (auto *button : in->findChildren<QAbstractButton *>()) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button);
        if (button->isVisible() && a && names.contains(a->text(QAccessible::Name)))
            return button;
    }
    return nullptr;
}

TEST_P(DocPageKeysTest, KeysTypedRightAfterTheCloseLandInTheBodyAtItsCaret)
{
    view = openWrittenDocument(QStringLiteral("周报"));
    ASSERT_TRUE(view);
    // A document just opened hands its title the keyboard once the title shows, unless the
    // body has it by then.
    ASSERT_TRUE(waitUntil([&] { return view->titleField()->isVisible(); }));
    // The body must hold the focus before the door opens. Otherwise the check after closing would
    // not be about giving it back.
    ASSERT_TRUE(view->surface()->hasFocus()) << focusDescription();
    ASSERT_EQ(bodyText(), QStringLiteral("first line"));
    ASSERT_TRUE(waitUntil([&] { return moreButton() != nullptr; }));

    QWidget *shown = GetParam().door.open(*this);
    ASSERT_TRUE(shown) << GetParam().door.name << " did not show";
    // Shared by all cases of one process, so a door is pictured once: of the three Details cases,
    // only the first to run inserts the name and saves a picture.
    static std::set<std::string> pictured;
    if (pictured.insert(GetParam().door.name).second)
        savePicture(shown->isWindow() ? *shown : *window,
                    QStringLiteral("doc-door-") + QString::fromLatin1(GetParam().door.name));
    // Closing may delete the widget, which turns this pointer null. A deleted widget, a hidden one
    // and a popup marked closed all count as closed.
    const QPointer<QWidget> closing(shown);
    const auto closed = [&] {
        auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(closing.data());
        return !closing || !closing->isVisible() || (popup && popup->isClosed());
    };
    switch (GetParam().way) {
    case Way::escape: pressAtFocus(Qt::Key_Escape); break;
    case Way::cancel: {
        // The dialogs label this button differently, so several names are tried. If none matches,
        // a standard button box is asked for its Cancel button by role, whatever its label says.
        QAbstractButton *cancel = buttonNamed(shown, {QStringLiteral("取消"), QStringLiteral("关闭"), "Cancel"});
        if (auto *box = shown->findChild<QDialogButtonBox *>(); !cancel && box)
            cancel = box->button(QDialogButtonBox::Cancel);
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        break;
    }
    case Way::outside:
        // A menu is closed by clicking elsewhere in the page, but a dialog's barrier belongs to
        // the dialog's own window, so that click goes to a point near the window's bottom left
        // corner.
        if (qobject_cast<ui_kit::PopupWindowWidget *>(shown)) {
            // The empty end of the tab strip, a part of the page that takes no keyboard.
            QWidget *strip = docPage()->findChild<DocTabTitle *>()->parentWidget()->parentWidget();
            // The click goes to the window, not to the strip, so Qt finds the receiver by position
            // as it does for a real click. A strip 800 wide and 40 high is clicked at its point
            // (796, 20), mapped to window coordinates.
            QTest::mouseClick(strip->window()->windowHandle(), Qt::LeftButton, {},
                              strip->mapTo(strip->window(), QPoint(strip->width() - 4, strip->height() / 2)));
        } else {
            // The dialog's barrier, beside its card.
            QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, {}, QPoint(6, shown->height() - 6));
        }
        break;
    }
    ASSERT_TRUE(waitUntil(closed)) << "still open";
    EXPECT_TRUE(view->surface()->hasFocus()) << focusDescription();
    // The keys go to whichever widget has the focus, so a wrong target shows up as text missing
    // from the body. The exact "first linexyz" also proves that the caret stayed at the end, and
    // the title check shows that nothing landed there.
    typeAtFocus(QStringLiteral("xyz"));
    EXPECT_EQ(bodyText(), QStringLiteral("first linexyz"));
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("周报"));
}

// The entry is awaited before the popup is looked up, so the menu returned is one that already
// shows its contents. Nothing in these doors runs until a test calls open.
const Door kMore{"MoreMenu", [](DocPageKeysTest &t) -> QWidget * {
                     QTest::mouseClick(t.moreButton(), Qt::LeftButton);
                     return t.shownEntry(QStringLiteral("详情")) ? t.openMenu() : nullptr;
                 }};
const Door kDetails{
    "Details", [](DocPageKeysTest &t) { return t.choose({QStringLiteral("详情")}, &DocPageKeysTest::shownDialog); }};
const Door kToMindMap{"ConvertToMindMap",
                      [](DocPageKeysTest &t) {
    return t.choose({QStringLiteral("转换"), QStringLiteral("转换为思维导图")}, &DocPageKeysTest::shownDialog);
                      }};
const Door kToTask{"CreateTask",
                   [](DocPageKeysTest &t) {
    return t.choose({QStringLiteral("转换"), QStringLiteral("创建任务")}, &DocPageKeysTest::shownDialog);
                   }};
const Door kTabMenu{"TabMenu", [](DocPageKeysTest &t) { return t.tabMenu(); }};
// Goes through the tab's menu first and gives up if that does not show. The return type is spelled
// out because nullptr and QWidget * would not deduce to one type.
const Door kVersions{"Versions", [](DocPageKeysTest &t) -> QWidget * {
                         if (!t.tabMenu())
                             return nullptr;
                         QTest::mouseClick(t.shownEntry(DuvuZirContentLayoutView::kVersions), Qt::LeftButton);
                         QWidget *found = nullptr;
                         waitUntil([&] { return (found = DocPageKeysTest::shownDialog()) != nullptr; });
                         return found;
                     }};
// The two export doors wait for a QFileDialog, which shownDialog would not find, as it accepts
// only the app's own dialog host.
const Door kMarkdown{"ExportMarkdown",
                     [](DocPageKeysTest &t) {
    return t.choose({QStringLiteral("导出"), QStringLiteral("导出为 Markdown")}, &DocPageKeysTest::shownFileDialog);
                     }};
const Door kPdf{"ExportPdf",
                [](DocPageKeysTest &t) {
    return t.choose({QStringLiteral("导出"), QStringLiteral("导出为 PDF")}, &DocPageKeysTest::shownFileDialog);
                }};

// Gives 20 cases: two menus closed in two ways, four dialogs in three ways and two file dialogs in
// two ways. Menus are not paired with cancel, since that way looks for a button to press.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Door &menu : {kMore, kTabMenu})
        for (Way way : {Way::escape, Way::outside})
            all.push_back({menu, way});
    for (const Door &dialog : {kDetails, kToMindMap, kToTask, kVersions})
        for (Way way : {Way::escape, Way::cancel, Way::outside})
            all.push_back({dialog, way});
    // The system's file dialog is a window of its own: a click beside it does not close it.
    for (const Door &files : {kMarkdown, kPdf})
        for (Way way : {Way::escape, Way::cancel})
            all.push_back({files, way});
    return all;
}

// Joins door and way, for example "Details" and "Escape" into DetailsEscape. Each pair occurs
// once, so the names are unique, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Doors, DocPageKeysTest, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.door.name) + nameOf(info.param.way); });

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// Built on the base without a parameter, so it runs once, in the light theme.
class DocPanesKeysTest : public DocPagesBase
{
};

// The side pane's last tab closed from its menu while the person types in the main pane:
// the side pane is built anew, empty, and the keys typed right after stay in the body.
TEST_F(DocPanesKeysTest, ASidePaneBuiltAnewLeavesTheKeysInTheBodyBeingTypedIn)
{
    const QString repo = addRepo(QStringLiteral("两栏"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto left = addNode(repo, group, QStringLiteral("周报"), 0);
    const auto right = addNode(repo, group, QStringLiteral("月报"), 1);
    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), left.uuid.toString()}});
    ASSERT_TRUE(
        waitUntil([&] { return layout() && layout()->restored() && layout()->primaryTabs()->tabs.size() == 1; }));
    // Gives null until the editor's surface and its title field are both visible, so it can be
    // polled. The title matters because it may take the keyboard when it first shows, which must
    // be over before the focus is tested.
    const auto editorOf = [&](ui_kit::ReorderableTabController *tabs, const QString &id) -> ZoltRichContentView * {
        auto *content = tabs ? qobject_cast<DuvuZirDocTabContent *>(tabs->contentCache.value(id).data()) : nullptr;
        auto *view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
        return view && view->surface() && view->surface()->isVisible() && view->titleField()->isVisible() ? view
                                                                                                          : nullptr;
    };
    ZoltRichContentView *body = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (body = editorOf(layout()->primaryTabs(), left.uuid.toString())) != nullptr; }));
    // A widget can only hold the application's focus while its window is active, so the later
    // hasFocus() checks depend on this.
    QApplication::setActiveWindow(window.get());

    // 月报 opened in the side pane from its row's menu.
    DuvuZirNodeTreeNodeWidget *row = nullptr;
    // The row is matched by document id, and rows that have no node yet are passed over until the
    // next poll.
    ASSERT_TRUE(waitUntil([&] {
        for (auto *each : docPage()->findChildren<DuvuZirNodeTreeNodeWidget *>())
            if (each->isVisible() && each->node() && each->node()->uuid() == right.uuid.toString())
                row = each;
        return row != nullptr;
    }));
    QTest::mouseClick(row, Qt::RightButton, {}, row->titleRect().center());
    ui_kit::DropMenuEntryView *openRight = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (openRight = menuEntry(DuvuZirNodeTreeNodeWidget::kOpenRight)) != nullptr; }));
    QTest::mouseClick(openRight, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editorOf(layout()->secondaryTabs(), right.uuid.toString()) != nullptr; }));

    // The person types in the main pane's body.
    QTest::mouseClick(body->surface(), Qt::LeftButton, {}, QPoint(body->surface()->width() - 20, 80));
    ASSERT_TRUE(waitUntil([&] { return body->surface()->hasFocus(); })) << focusDescription();
    typeAtFocus(QStringLiteral("first line"));

    // Then closes the side pane's only tab from its menu.
    DocTabTitle *sideTab = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *each : docPage()->findChildren<DocTabTitle *>())
            if (each->isVisible() && each->shownTitle() == QStringLiteral("月报"))
                sideTab = each;
        return sideTab != nullptr;
    }));
    QTest::mouseClick(sideTab->parentWidget(), Qt::RightButton, {}, sideTab->geometry().center());
    ui_kit::DropMenuEntryView *close = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (close = menuEntry(DuvuZirContentLayoutView::kClose)) != nullptr; }));
    QTest::mouseClick(close, Qt::LeftButton);
    // The pane's controller is still there when its last tab has gone. Only its list of tabs is
    // empty.
    ASSERT_TRUE(waitUntil([&] { return layout()->secondaryTabs()->tabs.empty(); }));
    savePicture(*window, QStringLiteral("doc-side-pane-closed"));
    // Two turns: the side pane built anew shows on the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(body->surface()->hasFocus()) << focusDescription();
    typeAtFocus(QStringLiteral("xyz"));
    // Looked up by the left document's id, so the text comes from the body that was typed in,
    // whatever the rebuilt side pane holds.
    auto *content = qobject_cast<DuvuZirDocTabContent *>(
        layout()->primaryTabs()->contentCache.value(left.uuid.toString()).data());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->richController()->editController()->getMarkdown().trimmed(), QStringLiteral("first linexyz"));
}

} // namespace
} // namespace tavrio::test
