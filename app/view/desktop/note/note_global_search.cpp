#include "app/view/desktop/note/note_global_search.h"

#include "app/widgets/app/toast.h"

namespace tavrio {

void openGlobalSearch(QWidget *context, const QString &, const std::optional<QDateTime> &)
{
    // The dialog is not built yet; the shortcut says the same.
    Toast::show(context, QStringLiteral("全局搜索尚未开放"));
}

} // namespace tavrio
