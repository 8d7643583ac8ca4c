#include "app/view/desktop/doc/duvu_zir_tree_pane.h"

#include "app/view/desktop/doc/duvu_zir_tree_view.h"

namespace tavrio {

QWidget *makeDuvuZirTreePane(DuvuZirTreeController *controller)
{
    return new DuvuZirTreeView(controller);
}

} // namespace tavrio
