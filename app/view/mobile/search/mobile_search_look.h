#pragma once

#include <QColor>
#include <QString>

namespace tavrio {

namespace global_search {
class SearchResult;
}

// The colours and icons the mobile search draws a hit with, from the colour
// scheme's roles.
namespace mobile_search_look {

QColor secondary();
QColor outline();
// "笔记" primary, "文档" secondary, "任务"/"任务项" tertiary, others primary.
QColor typeColour(const QString &typeLabel);
QString typeIcon(const global_search::SearchResult &hit);
QColor typeIconColour(const global_search::SearchResult &hit);

} // namespace mobile_search_look

} // namespace tavrio
