#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// One opening of the folder picker.
struct PickerConfig
{
    QString title;
};

// The folders the user confirmed, in selection order.
struct PickerResult
{
    QStringList paths;

    std::optional<QString> firstPath() const
    {
        return paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first());
    }
    bool isEmpty() const { return paths.isEmpty(); }
    bool isNotEmpty() const { return !paths.isEmpty(); }
};

} // namespace tavrio
