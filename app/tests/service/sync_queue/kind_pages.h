#pragma once

#include "app/service/sync/zoltbak_data_type.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace tavrio::test {

// The uuid of the one row made of each kind.
using Made = QHash<ZoltbakDataType, QString>;

// One synchronised kind as its page reads it: what the page shows of the row
// made of the kind (the service call the page makes, as text), and an edit a
// person makes of that row on its page.
struct KindPage
{
    ZoltbakDataType type;
    std::function<QString(const QString &space, const Made &made)> shows;
    std::function<void(const QString &space, const Made &made)> edit;
};

// Every kind that has a table, in the registry's order.
const std::vector<KindPage> &kindPages();

} // namespace tavrio::test
