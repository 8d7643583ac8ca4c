#include "app/view/desktop/search/tag_link_controller.h"

namespace tavrio {

TagLinkController::TagLinkController(const QString &tag, std::optional<GlobalSearchSources> sources, QObject *parent)
    : GlobalSearchController(tag, kNoteType, std::nullopt, std::move(sources), parent)
{
}

} // namespace tavrio
