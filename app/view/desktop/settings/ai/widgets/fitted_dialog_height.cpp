#include "app/view/desktop/settings/ai/widgets/fitted_dialog_height.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QWidget>

#include <algorithm>

namespace tavrio {

int fittedDialogHeight(const QWidget *context, int height)
{
    const QWidget *window = context ? context->window() : nullptr;
    if (!window || window->height() <= 0)
        return height;
    // The dialog host keeps this much free above and below.
    const int room = window->height() - 2 * DesktopLayoutTokens::Space::xxxl;
    return std::clamp(room, 360, height);
}

} // namespace tavrio
