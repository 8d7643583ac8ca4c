#include "app/view/desktop/task/list/task_transparent_scroll.h"

#include <QScrollArea>

namespace tavrio {

void makeScrollTransparent(QScrollArea *area)
{
    for (QWidget *w : {static_cast<QWidget *>(area), area->viewport()}) {
        w->setAutoFillBackground(false);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::transparent);
        pal.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(pal);
    }
    if (QWidget *content = area->widget())
        content->setAutoFillBackground(false);
}

} // namespace tavrio
