#include "app/view/desktop/terminal/full_screen/open_global_search.h"

#include "app/widgets/app/toast.h"

namespace tavrio {

void openGlobalSearch(QWidget *context)
{
    Toast::show(context, QStringLiteral("全局搜索尚未开放"));
}

} // namespace tavrio
