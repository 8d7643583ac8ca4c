/*
 * Gives note page tests a fixture that drives the page through the router and reads back what it
 * shows and stores. The accessors start from the router's current widget on each call, so view(),
 * controller() and surface() turn null once the page is gone, and tests can poll them through
 * waitUntil. open() must come before typing, because it waits for the controller to finish
 * loading.
 */
#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/widgets/note/note_editor.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <QInputMethodEvent>
#include <QTest>

namespace tavrio::test {

// The note editor page reached through the app's router on a temporary space
// with the real note, tag and edit-event services.
class MobileNoteDetailTest : public MobileNoteTabTest
{
protected:
    MobileNoteDetailView *view() const
    {
        // The routed widget may be the note page itself or a wrapper around it, so the cast is
        // tried first and the child search second.
        QWidget *p = Routes::webRouter().view()->currentWidget();
        if (auto *v = qobject_cast<MobileNoteDetailView *>(p))
            return v;
        return p ? p->findChild<MobileNoteDetailView *>() : nullptr;
    }
    MobileNoteDetailController *controller() const { return view() ? view()->controller() : nullptr; }
    bool loaded() const
    {
        auto *c = controller();
        // An end to loading is not enough: one of the two editors must also exist, the rich text
        // one or the mind map one.
        return c && !c->isLoading() && (c->editController() || c->mindMapController());
    }
    void open(const QString &id)
    {
        go(QStringLiteral("/mobile/note/detail/") + id);
        // A failed ASSERT returns from open() alone, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(waitUntil([&] { return loaded(); }));
        settleUi();
    }
    // Leaves for the notes tab, which disposes the page and starts its exit handling.
    void leave()
    {
        go(QStringLiteral("/mobile"));
        settleUi();
    }
    editor::EditSurface *surface() const
    {
        return view() && view()->richBody() ? view()->richBody()->surface() : nullptr;
    }
    void typeIntoEditor(const QString &text)
    {
        auto *s = surface();
        ASSERT_TRUE(s);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(200, 160));
        // Keys sent before the click has moved the focus could miss the document, hence the wait
        // between click and typing.
        ASSERT_TRUE(waitUntil([&] { return s->hasFocus(); }, 3000));
        QTest::keyClicks(s, text);
        settleUi();
    }
    // Chinese arrives as the input method's committed text, as on a phone.
    static void commitText(QWidget *widget, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        // sendEvent delivers synchronously, so the event can live on the stack.
        QCoreApplication::sendEvent(widget, &event);
        settleUi();
    }
    QVariant cache(const QString &uuid) const
    {
        return ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + uuid);
    }
    int recordCount(const QString &uuid)
    {
        return int(base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteRecords(uuid)).size());
    }
    int noteCount()
    {
        return int(
            base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteList({}, {}, {}, std::nullopt)).size());
    }
    static QStringList rowTitles(BottomSheetHost *host)
    {
        QStringList out;
        // A null host, or a dialog of another kind, gives an empty list, so a caller can compare
        // sizes while sheets are changing.
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (auto *row : sheet->rows())
                out << row->text();
        return out;
    }
    static MobileActionSheetRow *row(BottomSheetHost *host, const QString &title)
    {
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (auto *r : sheet->rows())
                if (r->text() == title)
                    return r;
        return nullptr;
    }
};

} // namespace tavrio::test
