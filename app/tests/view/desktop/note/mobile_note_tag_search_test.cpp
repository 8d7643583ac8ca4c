#include "app/service/search/note_search_result.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/view/desktop/note/mobile_note_page_fixture.h"
#include "app/theme/theme_installer.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "editor/crdt/ys_edit_controller.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

class MobileNoteTagSearchTest : public MobileNotePageTest
{
protected:
    static GlobalSearchView *shownSearch()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *v = qobject_cast<GlobalSearchView *>(w); v && v->isVisible())
                return v;
        return nullptr;
    }
    static QAbstractButton *chip(MobileNoteInfoPanel *panel, const QString &tag)
    {
        for (QAbstractButton *c : panel->chips())
            if (c->text() == tag)
                return c;
        return nullptr;
    }
    // The phone view's info panel, once the view (and a map's canvas) is built.
    static MobileNoteInfoPanel *infoPanelOf(NoteContentHost &page)
    {
        if (auto *v = qobject_cast<ZoltMobileRichContentView *>(page.mobileView()))
            return v->infoPanel();
        if (auto *v = qobject_cast<ZoltMobileMindContentView *>(page.mobileView()))
            return v->canvas() ? v->infoPanel() : nullptr;
        return nullptr;
    }
    static QStringList hitIds(const GlobalSearchView &search)
    {
        QStringList ids;
        for (const SearchHit &hit : search.controller()->results)
            if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get()))
                ids << n->source.uuid.toString();
        return ids;
    }
};

// A tap on a tag chip of either phone view opens the global search on the notes of that tag.
TEST_F(MobileNoteTagSearchTest, ATagChipOpensTheSearchOfItsNotes)
{
    const auto rich = taggedNote(QStringLiteral("手机笔记"), NoteTypes::kRichText,
                                 doc({para(QStringLiteral("一段话"))}), QStringLiteral("生活,旅行"));
    const auto mind = taggedNote(QStringLiteral("手机导图"), NoteTypes::kMindMap,
                                 QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"行程"}]})"),
                                 QStringLiteral("旅行"));
    const auto other = taggedNote(QStringLiteral("别的笔记"), NoteTypes::kRichText, doc({para(QStringLiteral("无关"))}),
                                  QStringLiteral("生活"));

    for (const bool mindView : {false, true}) {
        SCOPED_TRACE(mindView ? "mind map" : "rich text");
        NoteContentHost page((mindView ? mind : rich).uuid.toString());
        page.resize(390, 760);
        page.show();
        MobileNoteInfoPanel *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            panel = infoPanelOf(page);
            return panel && chip(panel, QStringLiteral("旅行")) && chip(panel, QStringLiteral("旅行"))->isVisible();
        }));
        QAbstractButton *travel = chip(panel, QStringLiteral("旅行"));
        QTest::mouseClick(travel, Qt::LeftButton, {}, travel->rect().center());

        GlobalSearchView *search = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (search = shownSearch()) != nullptr; }));
        EXPECT_EQ(search->controller()->selectedType, QStringLiteral("笔记"));
        EXPECT_EQ(search->controller()->tag, QStringLiteral("旅行"));
        ASSERT_TRUE(waitUntil([&] { return hitIds(*search).size() == 2; })) << hitIds(*search).join(u' ').toStdString();
        EXPECT_TRUE(hitIds(*search).contains(rich.uuid.toString()));
        EXPECT_TRUE(hitIds(*search).contains(mind.uuid.toString()));
        EXPECT_FALSE(hitIds(*search).contains(other.uuid.toString())) << "a note without the tag is not found";
        if (!mindView)
            savePicture(*search->window(), QStringLiteral("mobile-rich-tag-search"));
        search->closeButton()->click();
        ASSERT_TRUE(waitUntil([&] { return shownSearch() == nullptr; }));
    }
}

// A tag picked a moment ago: the chip's search already finds the note it sits on.
TEST_F(MobileNoteTagSearchTest, AChipTappedRightAfterTaggingFindsItsNote)
{
    const auto rich = taggedNote(QStringLiteral("刚打标签"), NoteTypes::kRichText, doc({para(QStringLiteral("正文"))}),
                                 {});
    const auto mind = taggedNote(QStringLiteral("刚打标签的导图"), NoteTypes::kMindMap,
                                 QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"根"}]})"), {});
    for (const bool mindView : {false, true}) {
        SCOPED_TRACE(mindView ? "mind map" : "rich text");
        const QString id = (mindView ? mind : rich).uuid.toString();
        NoteContentHost page(id);
        page.resize(390, 760);
        page.show();
        MobileNoteInfoPanel *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            panel = infoPanelOf(page);
            return panel && panel->tagButton()->isVisible();
        }));
        QTest::mouseClick(panel->tagButton(), Qt::LeftButton, {}, panel->tagButton()->rect().center());
        TagPopupWidget *popup = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (popup = page.window()->findChild<TagPopupWidget *>()) != nullptr; }));
        QTest::keyClicks(popup->searchField()->controller(), QStringLiteral("work"));
        QTest::keyClick(popup->searchField()->controller(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil(
            [&] { return chip(panel, QStringLiteral("work")) && chip(panel, QStringLiteral("work"))->isVisible(); }));
        QAbstractButton *work = chip(panel, QStringLiteral("work"));
        QTest::mouseClick(work, Qt::LeftButton, {}, work->rect().center());

        GlobalSearchView *search = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (search = shownSearch()) != nullptr; }));
        EXPECT_EQ(search->controller()->tag, QStringLiteral("work"));
        ASSERT_TRUE(waitUntil([&] { return hitIds(*search).contains(id); }))
            << hitIds(*search).join(u' ').toStdString();
        search->closeButton()->click();
        ASSERT_TRUE(waitUntil([&] { return shownSearch() == nullptr; }));
    }
}

// A title changed a moment ago: the date chip's search, as the tag chip's,
// shows the note as it now reads.
TEST_F(MobileNoteTagSearchTest, TheDateChipTappedRightAfterAnEditFindsTheEditedNote)
{
    const auto rich = taggedNote(QStringLiteral("旧标题"), NoteTypes::kRichText, doc({para(QStringLiteral("正文"))}), {});
    const QString id = rich.uuid.toString();
    NoteContentHost page(id);
    page.resize(390, 760);
    page.show();
    MobileNoteInfoPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = infoPanelOf(page);
        return panel && panel->dateChip()->isVisible();
    }));
    QLineEdit *title = qobject_cast<ZoltMobileRichContentView *>(page.mobileView())->titleField();
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Trip notes"));
    QTest::mouseClick(panel->dateChip(), Qt::LeftButton, {}, panel->dateChip()->rect().center());

    GlobalSearchView *search = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (search = shownSearch()) != nullptr; }));
    EXPECT_TRUE(search->controller()->selectedDate.has_value());
    auto titleFound = [&] {
        for (const SearchHit &hit : search->controller()->results)
            if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get());
                n && n->source.uuid.toString() == id)
                return n->source.title.value_or(QString());
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return !titleFound().isEmpty(); })) << hitIds(*search).join(u' ').toStdString();
    EXPECT_EQ(titleFound(), QStringLiteral("Trip notes"));
    savePicture(*search->window(), QStringLiteral("mobile-rich-date-search-after-edit"));
    search->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shownSearch() == nullptr; }));
}

// The phone editor writes at the body text's size, which follows the theme's font size.
TEST_F(MobileNoteTagSearchTest, ThePhoneEditorTakesTheBodyTextSize)
{
    const auto rich = taggedNote(QStringLiteral("字号"), NoteTypes::kRichText, doc({para(QStringLiteral("正文字号"))}),
                                 {});
    for (const double themeSize : {16.0, 20.0}) {
        SCOPED_TRACE(themeSize);
        wait(ThemeServiceImpl::instance().setFontSize(themeSize));
        applyTheme();
        QCoreApplication::processEvents();
        NoteContentHost page(rich.uuid.toString());
        page.resize(390, 760);
        ASSERT_TRUE(waitUntil([&] { return page.controller() && page.controller()->editController(); }));
        ASSERT_TRUE(qobject_cast<ZoltMobileRichContentView *>(page.mobileView()));
        const int expected = themeSize == 16.0 ? 14 : 18;
        EXPECT_EQ(DesktopLayoutTokens::current().fontPx(14), expected);
        EXPECT_DOUBLE_EQ(page.controller()->editController()->editTheme().fontSize, expected);
        if (themeSize == 20.0)
            savePicture(page, QStringLiteral("mobile-rich-body-size-20"));
    }
    wait(ThemeServiceImpl::instance().setFontSize(16));
    applyTheme();
}

} // namespace
} // namespace tavrio::test
