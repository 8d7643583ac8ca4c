/*
 * Picks the colour and the icon for a search hit, reading the theme at each call and storing
 * nothing. typeColour() goes by the label, while the icon functions go by the kind of hit and test
 * for a mind map first.
 */
#include "app/view/mobile/search/mobile_search_look.h"

#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/search/global_search_hit_info.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

namespace tavrio::mobile_search_look {

namespace info = global_search_hit_info;

QColor secondary()
{
    return toQColor(AppTheme::current().scheme.secondary);
}

QColor outline()
{
    return toQColor(AppTheme::current().scheme.outline);
}

QColor typeColour(const QString &typeLabel)
{
    const MobileKitStyle k = MobileKitStyle::current();
    if (typeLabel == QStringLiteral("文档"))
        return secondary();
    // Where the scheme has no valid tertiary colour, these labels share the documents' colour.
    if (typeLabel == QStringLiteral("任务") || typeLabel == QStringLiteral("任务项"))
        return k.tertiary.isValid() ? k.tertiary : secondary();
    return k.primary;
}

QString typeIcon(const global_search::SearchResult &hit)
{
    // Tested first, so that a mind map gets its own icon whatever result class carries it.
    if (info::isMindMap(hit))
        return QStringLiteral("account_tree");
    if (dynamic_cast<const global_search::NoteSearchResult *>(&hit))
        return QStringLiteral("sticky_note_2");
    if (dynamic_cast<const global_search::DocSearchResult *>(&hit))
        return QStringLiteral("description");
    return QStringLiteral("checklist");
}

QColor typeIconColour(const global_search::SearchResult &hit)
{
    if (info::isMindMap(hit) || dynamic_cast<const global_search::DocSearchResult *>(&hit))
        return secondary();
    if (dynamic_cast<const global_search::NoteSearchResult *>(&hit))
        return MobileKitStyle::current().primary;
    // Neither a mind map, a document nor a note: the label decides, so "任务" gives tertiary.
    return typeColour(hit.type);
}

} // namespace tavrio::mobile_search_look
