#include "app/view/desktop/task/tree/task_node_list_popup.h"

#include <QWidget>

namespace tavrio {

void showTaskNodeListPopup(QWidget *anchor, const QString &taskUuid)
{
    Q_UNUSED(anchor);
    Q_UNUSED(taskUuid);
}

} // namespace tavrio
