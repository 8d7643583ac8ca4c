/*
 * Checks where the keyboard stands right after a person starts a repository or makes a document,
 * by typing at once and seeing where the text lands. Each suite runs one test body over a table of
 * cases whose callbacks do the clicking, so a new way in is a new table entry. The callbacks get
 * the fixture by reference and use its helpers for finding pages, walking menus and opening a
 * document. They report problems as test failures, which the body must look for before it goes on
 * to the dialog or the editor.
 */
#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/tests/widgets/window_keys.h"
#include "app/view/desktop/doc/create_doc_button.h"
#include "app/view/desktop/doc/create_doc_dialog.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/doc_sidebar_title_button.h"
#include "app/view/desktop/doc/doc_workspace_finder.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/shell_pages.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/global_status_bar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>

#include <functional>

namespace tavrio::test {
namespace {

struct RepoDoor
{
    // Serves as the test's name suffix, the failure text and part of the picture's file name.
    // GoogleTest therefore needs it unique within the table and made of letters, digits or
    // underscores only.
    const char *name;
    // The inline "class" declares the fixture here, as this struct has to stand before the
    // fixture's definition while the fixture's subclasses take the struct as their parameter.
    std::function<void(class DocNewItemKeysTest &)> open;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RepoDoor. Without it a failing case would print the struct as raw bytes.
void PrintTo(const RepoDoor &door, std::ostream *os)
{
    *os << door.name;
}

// Has no parameter of its own: each suite below adds WithParamInterface with its own case type.
// The using lines make the helpers public because the case callbacks are lambdas outside the
// class.
class DocNewItemKeysTest : public DocPagesBase
{
public:
    using DocPagesBase::docPage;
    using DocPagesBase::entryPage;
    using DocPagesBase::go;
    using DocPagesBase::menuEntry;
    DocSidebarHeader *header() const { return docPage()->findChild<DocSidebarHeader *>(); }
    void chooseFromMenu(const QStringList &path)
    {
        // Each entry is waited for before it is clicked, since a submenu's entries can appear only
        // after their parent was chosen: for {文件, 新建文档仓库} the second lookup starts after the click
        // on 文件. A failed assertion leaves only this function, so callers have to check for
        // failures themselves.
        for (const QString &text : path) {
            ui_kit::DropMenuEntryView *entry = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (entry = menuEntry(text)) != nullptr; })) << text.toStdString();
            QTest::mouseClick(entry, Qt::LeftButton);
        }
    }
    static DesktopDialogHost *shownDialog()
    {
        DesktopDialogHost *found = nullptr;
        // Visible is not enough: the host must also be the active window, because Qt gives
        // keyboard focus to widgets of the active window. Null comes back if no such host shows up
        // in time.
        waitUntil([&] {
            for (auto *top : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<DesktopDialogHost *>(top);
                    host && host->isVisible() && host->isActiveWindow())
                    found = host;
            return found != nullptr;
        });
        return found;
    }
    // The document page on a repository whose one document has "first line" typed into its body.
    ZoltRichContentView *openPage()
    {
        ZoltRichContentView *view = openWrittenDocument(QStringLiteral("周报"));
        if (view)
            waitUntil([&] { return view->titleField()->isVisible(); });
        return view;
    }
};

class RepositoryDialogKeysTest : public DocNewItemKeysTest, public ::testing::WithParamInterface<RepoDoor>
{
};

// 创建文档仓库 opens with the caret in its first field, 仓库标题, whichever control
// opened it: the keys typed the moment it shows go there.
TEST_P(RepositoryDialogKeysTest, TheFirstFieldHasTheCaretAsTheDialogShows)
{
    registerKitViewOpeners();
    ASSERT_TRUE(openPage());
    GetParam().open(*this);
    // A fatal assertion inside the callback ends only the callback, so its failure has to be
    // picked up here before a dialog is looked for.
    ASSERT_FALSE(HasFailure());
    DesktopDialogHost *host = shownDialog();
    ASSERT_TRUE(host);
    auto *dialog = qobject_cast<CreateDocDialog *>(host->dialog());
    ASSERT_TRUE(dialog);
    QLineEdit *title = dialog->form()->titleField()->lineEdit();
    // Asked once, without waiting: a caret that reached the field later would already have missed
    // the first keys.
    EXPECT_TRUE(title->hasFocus());
    // The call names no widget, so the text check after it also proves that the focus was in the
    // title.
    typeAtFocus(QStringLiteral("Handbook"));
    EXPECT_EQ(title->text(), QStringLiteral("Handbook"));
    savePicture(*host, QStringLiteral("doc-create-repository-") + QString::fromLatin1(GetParam().name));
    host->dismiss();
}

INSTANTIATE_TEST_SUITE_P(Doors, RepositoryDialogKeysTest,
                         ::testing::Values(RepoDoor{"TreeHeaderButton",
                                                    [](DocNewItemKeysTest &t) {
    QWidget *plus = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (plus = visibleNamed(t.header(), DocSidebarHeader::kNewRepoTip)) != nullptr; }));
    QTest::mouseClick(plus, Qt::LeftButton);
                                                    }},
                                           RepoDoor{"TreeHeaderMenu",
                                                    [](DocNewItemKeysTest &t) {
    QTest::mouseClick(t.header()->titleButton(), Qt::LeftButton);
    t.chooseFromMenu({DocSidebarHeader::kCreateRepo});
                                                    }},
                         RepoDoor{"FileMenu",
                                  [](DocNewItemKeysTest &t) {
    DesktopMenuBar *menu = t.docPage()->frame()->statusBar()->findChild<DesktopMenuBar *>();
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu->button(), Qt::LeftButton);
    t.chooseFromMenu({QStringLiteral("文件"), QStringLiteral("新建文档仓库")});
                                  }}),
    [](const auto &info) { return std::string(info.param.name); });

struct NewDocument
{
    // Follows the same naming rule as RepoDoor's name and likewise ends up in the picture's file
    // name.
    const char *name;
    // Makes a document as a person does; its title as the app gave it.
    std::function<QString(DocNewItemKeysTest &)> make;
};

void PrintTo(const NewDocument &made, std::ostream *os)
{
    *os << made.name;
}

class NewDocumentTitleTest : public DocNewItemKeysTest, public ::testing::WithParamInterface<NewDocument>
{
};

// A document just made opens with its given title selected in the title field:
// the first keys replace it, and the document is stored under what was typed.
TEST_P(NewDocumentTitleTest, TheGivenTitleIsSelectedSoTypingReplacesIt)
{
    // The callback returns a value, so it can't use ASSERT macros, which need a void function. It
    // records EXPECT failures instead, and the next line turns them into a stop.
    const QString given = GetParam().make(*this);
    ASSERT_FALSE(HasFailure());
    ZoltRichContentView *view = nullptr;
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        // Matching the title keeps the wait from settling on a document that was open before, as
        // in the tree case, where openPage runs first. The editor counts as ready only once its
        // title field has the focus.
        const auto *tabs = layout() ? layout()->primaryTabs() : nullptr;
        if (!tabs || !tabs->selectedTab || tabs->selectedTab->title != given)
            return false;
        // Kept for the store query at the end, when the page and its widgets are gone.
        id = tabs->selectedTab->id;
        auto *content = qobject_cast<DuvuZirDocTabContent *>(tabs->contentCache.value(id).data());
        view = content ? qobject_cast<ZoltRichContentView *>(content->editorView()) : nullptr;
        return view && view->titleField() && view->titleField()->hasFocus();
    }));
    QLineEdit *title = view->titleField();
    // The selection must span the whole title; otherwise typing would leave part of it beside
    // "Weekly".
    EXPECT_EQ(title->selectedText(), given);
    savePicture(*window, QStringLiteral("doc-new-document-") + QString::fromLatin1(GetParam().name));
    typeAtFocus(QStringLiteral("Weekly"));
    EXPECT_EQ(title->text(), QStringLiteral("Weekly"));
    // Stored as the page goes.
    const QPointer<QWidget> left(current());
    go(QStringLiteral("/task"));
    ASSERT_TRUE(waitUntil([&] {
        // Deferred deletes may stay queued while a nested event loop runs, so they are delivered
        // by hand; otherwise the old page could outlive the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both conditions count: no detached work may be running simply because the page has not
        // gone yet, and a page already gone may still have a save under way. The store is read
        // only after both hold.
        return !left && content::runningDetached() == 0;
    }));
    EXPECT_EQ(base::test::wait(docs().queryNode(id))->title, QStringLiteral("Weekly"));
}

INSTANTIATE_TEST_SUITE_P(Made, NewDocumentTitleTest,
                         ::testing::Values(NewDocument{"FromTheEmptyEntryPage",
                                                       [](DocNewItemKeysTest &t) {
    t.go(QStringLiteral("/doc"));
    EXPECT_TRUE(waitUntil([&] { return t.entryPage() && !t.entryPage()->isLoading(); }));
    QTest::mouseClick(t.entryPage()->createButton(), Qt::LeftButton);
    // The two ways of making a document take their titles from different constants, so each
    // callback returns the one its own path uses.
    return DocWorkspaceFinder::kNodeTitle;
                                                       }},
                                           NewDocument{"FromTheTreesNewDocument",
                                                       [](DocNewItemKeysTest &t) {
    EXPECT_TRUE(t.openPage());
    QWidget *create = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        // The page can hold hidden buttons of this type too; only a visible one can take the
        // click.
        for (auto *button : t.docPage()->findChildren<CreateDocButton *>())
            if (button->isVisible())
                create = button;
        return create != nullptr;
    }));
    // EXPECT does not stop the callback, so the pointer is checked again before it is clicked.
    if (create) {
        QTest::mouseClick(create, Qt::LeftButton);
        // The button asks which kind of document.
        ui_kit::DropMenuEntryView *rich = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (rich = t.menuEntry(CreateDocButton::kNewNode)) != nullptr; }));
        if (rich)
            QTest::mouseClick(rich, Qt::LeftButton);
    }
    return DuvuZirTreeController::kNewNodeTitle;
                                                       }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
