/*
 * Registers a factory that turns a route's inputs into a mobile note page, giving each page a new
 * controller of its own.
 */
#include "app/view/mobile/note/detail/mobile_note_detail_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"

namespace tavrio {

void registerMobileNoteDetailPages()
{
    PageRegistry::registerPage(QStringLiteral("MobileNoteDetailView"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   // A route without a noteId yields an empty string here, which
                                   // is still passed on to the controller.
                                   const QString noteId = inputs.inputs.value(QStringLiteral("noteId")).toString();
                                   return new MobileNoteDetailView(new MobileNoteDetailController(noteId));
                               });
}

} // namespace tavrio
