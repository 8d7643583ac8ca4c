/*
 * Registers two page factories, each of which reads the note id from the route's inputs, builds a
 * controller for it and hands that to a new view when the page is asked for.
 */
#include "app/view/mobile/note/mobile_note_extra_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/note/export/mobile_note_export_view.h"
#include "app/view/mobile/note/share/mobile_note_share_view.h"

namespace tavrio {

void registerMobileNoteExtraPages()
{
    PageRegistry::registerPage(QStringLiteral("MobileNoteShareView"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // If the inputs hold no noteId, toString() yields an empty
                                   // string, so the page is still built, with an empty id.
                                   return new MobileNoteShareView(new MobileNoteShareController(
                                       in.inputs.value(QStringLiteral("noteId")).toString()));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileNoteExportView"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileNoteExportView(new MobileNoteExportController(
                                       in.inputs.value(QStringLiteral("noteId")).toString()));
                               });
}

} // namespace tavrio
