#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace backup {

// One line of a block file: a changed row as compact JSON. The time picks the
// hourly file; downloaded lines carry none.
struct ZoltbakDataLine
{
    std::optional<QDateTime> time;
    QString line;
};

} // namespace backup
