#pragma once

#include "app/view/desktop/search/global_search_controller.h"

namespace tavrio {

// The global search restricted to one tag, as the tag link dialog opens it.
class TagLinkController final : public GlobalSearchController
{
    Q_OBJECT

public:
    explicit TagLinkController(const QString &tag, std::optional<GlobalSearchSources> sources = {},
                               QObject *parent = nullptr);
};

} // namespace tavrio
