#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace tavrio {

struct ConfigChangeEvent
{
    QString key;
    QVariant value; // null when null was written
};

} // namespace tavrio

Q_DECLARE_METATYPE(tavrio::ConfigChangeEvent)
