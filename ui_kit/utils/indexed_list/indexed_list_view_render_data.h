#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui_kit {

// One item that has a built child, in the run or in the reuse cache.
struct IndexedListViewRenderData
{
    QPointer<QWidget> element;
    int index = 0;
    double offset = 0; // top in list coordinates
    double height = 0; // estimate until measured
    QString key;
};

} // namespace ui_kit
