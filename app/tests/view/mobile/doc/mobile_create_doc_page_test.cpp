/*
 * Drives the mobile page for creating a repository by tapping and typing in the routed documents
 * tab, then reads the document service back to see what was really stored. Both tests seed one
 * repository first, so a stored count of 1 means nothing new was saved and 2 means the page
 * created one. The page ends by emitting `closed`, whose first argument tells whether a repository
 * was created. Both tests run once in the light and once in the dark theme.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/doc/mobile_doc_tab_fixture.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/doc/create/mobile_create_doc_page.h"
#include "app/view/mobile/doc/create/mobile_primary_icon_button.h"
#include "app/view/mobile/doc/mobile_doc_texts.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace tavrio::test {
namespace {

using T = MobileDocTexts;

class MobileCreateDocPageTest : public MobileDocTabTest
{
protected:
    // Taps the create button and catches the page from the signal emitted while the tap is
    // handled. Returns null if no page was announced before the tap returned, so callers must
    // assert the result. The lambda writes to a local by reference, which is why the connection
    // has to be cut before this function returns.
    MobileCreateDocPage *openCreate()
    {
        MobileCreateDocPage *shown = nullptr;
        auto connection = QObject::connect(docs_page(), &MobileDocPage::createPageShown, docs_page(),
                                           [&](QWidget *p) { shown = qobject_cast<MobileCreateDocPage *>(p); });
        tap(docs_page()->createFab());
        QObject::disconnect(connection);
        settleUi();
        return shown;
    }
    // Asks the service directly instead of the tab's list, so the result does not depend on the
    // tab having refreshed. A response without data gives an empty list, the same as an empty
    // store.
    QList<cloud_client::DuvuZirRepository> stored()
    {
        const auto response = base::test::wait(docs().queryDocRepositoryList(std::nullopt, 100));
        QList<cloud_client::DuvuZirRepository> out;
        if (response.data && response.data->contains("data"))
            for (const auto &row : (*response.data)["data"])
                out << cloud_client::DuvuZirRepository::fromJson(row);
        return out;
    }
    void typeInto(QWidget *field, const QString &text)
    {
        // Key events carrying the text, as an input method hands over Chinese.
        field->setFocus();
        // One event per UTF-16 unit. That suits the characters used here; one outside the basic
        // plane would arrive as two separate halves.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
        }
        settleUi();
    }
};

TEST_P(MobileCreateDocPageTest, CreatesATrimmedRepositoryWithTagsInSelectionOrder)
{
    // The seed lists 研发 before 设计, the reverse of the order picked below, so the final tags check
    // can tell selection order from the seeded order.
    addTaggedRepo(QStringLiteral("旧仓库"), 1'700'000'000'000, QStringLiteral("研发,设计"));
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return docs_page() && docs_page()->controller()->repositories.size() == 1; }));
    MobileCreateDocPage *page = openCreate();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bar()->titleText()->text(), T::kCreate);
    EXPECT_TRUE(page->tagHint()->isVisible());
    EXPECT_EQ(page->tagButton()->accessibleName(), T::kPickTags);
    png(window.get(), QStringLiteral("mobile_doc_create"));

    // A blank title is refused with the field's error.
    typeInto(page->titleField(), QStringLiteral("   "));
    tap(page->createButton());
    EXPECT_TRUE(page->titleError()->isVisible());
    EXPECT_EQ(page->titleError()->text(), T::kTitleHint);
    EXPECT_EQ(stored().size(), 1);
    png(window.get(), QStringLiteral("mobile_doc_create_invalid"));

    // The three blanks are still in the field and key events insert next to them, so it is emptied
    // before the real title is typed.
    page->titleField()->clear();
    typeInto(page->titleField(), QStringLiteral("  设计规范  "));
    EXPECT_FALSE(page->titleError()->isVisible());
    typeInto(page->descriptionField(), QStringLiteral("  组件与配色  "));
    // Tags as the sheet toggles them: "设计" first, then "研发".
    TagPopupController &tags = page->controller()->tagPopupController();
    base::test::wait(tags.refresh());
    tags.toggleTag(QStringLiteral("设计"));
    tags.toggleTag(QStringLiteral("研发"));
    settleUi();
    ASSERT_EQ(page->tagPills().size(), 2);
    EXPECT_FALSE(page->tagHint()->isVisible());
    png(window.get(), QStringLiteral("mobile_doc_create_filled"));

    // The spy must exist before the tap, because the page may close while the tap is still being
    // handled. In that case wait() sees no further signal and returns false, and the size check
    // accepts the signal already recorded.
    QSignalSpy closed(page, &MobileCreateDocPage::closed);
    tap(page->createButton());
    ASSERT_TRUE(closed.wait(5000) || closed.size() == 1);
    EXPECT_TRUE(closed.first().first().toBool());
    ASSERT_TRUE(waitUntil([&] { return docs_page()->controller()->repositories.size() == 2; }))
        << "the tab refreshes after a creation";
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2);
    // Rows come newest first. The seed is dated November 2023, so the repository just made is at
    // the front.
    const auto &made = rows.first();
    EXPECT_EQ(made.title, QStringLiteral("设计规范"));
    EXPECT_EQ(made.description, QStringLiteral("组件与配色"));
    EXPECT_EQ(made.tags, QStringLiteral("设计,研发"));
    EXPECT_FALSE(made.author) << "nobody signed in";
    EXPECT_TRUE(made.createTime);
}

TEST_P(MobileCreateDocPageTest, NoTagsStoreNoValueAndCancelOrBackStoreNothing)
{
    addTaggedRepo(QStringLiteral("旧仓库"), 1'700'000'000'000, QStringLiteral("研发"));
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return docs_page() && docs_page()->controller()->repositories.size() == 1; }));

    // Cancel and back close without a result.
    for (int way = 0; way < 2; ++way) {
        MobileCreateDocPage *page = openCreate();
        ASSERT_TRUE(page);
        typeInto(page->titleField(), QStringLiteral("不要保存"));
        QSignalSpy closed(page, &MobileCreateDocPage::closed);
        // The casts give both branches one pointer type, which the conditional expression needs.
        tap(way == 0 ? static_cast<QWidget *>(page->cancelButton())
                     : static_cast<QWidget *>(page->bar()->backButton()));
        // There is no waiting here: leaving without saving has to emit `closed` exactly once
        // before the tap returns, whereas creation above is given time for the service.
        ASSERT_EQ(closed.size(), 1);
        EXPECT_FALSE(closed.first().first().toBool());
        settleUi();
    }
    EXPECT_EQ(stored().size(), 1);

    // Removing the last pill brings the hint back; no tag stores no tags value.
    MobileCreateDocPage *page = openCreate();
    ASSERT_TRUE(page);
    TagPopupController &tags = page->controller()->tagPopupController();
    base::test::wait(tags.refresh());
    tags.toggleTag(QStringLiteral("研发"));
    settleUi();
    ASSERT_EQ(page->tagPills().size(), 1);
    tap(page->tagPills().first());
    EXPECT_TRUE(page->tagPills().isEmpty());
    EXPECT_TRUE(page->tagHint()->isVisible());
    typeInto(page->titleField(), QStringLiteral("无标签"));
    tap(page->createButton());
    // Polls the store itself, so the row is known to be written before its fields are read.
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 2; }));
    const auto made = stored().first();
    EXPECT_EQ(made.title, QStringLiteral("无标签"));
    // The two untouched inputs are stored differently: tags have no value at all, while the
    // description is an empty string.
    EXPECT_FALSE(made.tags);
    EXPECT_EQ(made.description, QString());
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileCreateDocPageTest, ::testing::Bool());

} // namespace
} // namespace tavrio::test
