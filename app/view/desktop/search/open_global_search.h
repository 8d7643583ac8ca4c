#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

// The global search dialog from a page's button: with a type ("笔记",
// "任务") and a day it opens on them, without on the notes of every day.
void openGlobalSearch(QWidget *context, const QString &type = {}, const std::optional<QDateTime> &day = std::nullopt);

} // namespace tavrio
