#pragma once

#include "app/service/ai/ai_config_info.h"

#include <QColor>
#include <QString>

namespace tavrio {

// How a configuration's card names and paints its platform: the matched
// preset's name, brand colour and icon, else the protocol's own.
struct AIPlatformLook
{
    QString label;
    QColor tileColor;
    QString icon;

    static AIPlatformLook of(const AIConfigInfo &config);
};

} // namespace tavrio
