#pragma once

#include "app/service/sync/zoltbak_data_type.h"

#include <QFlags>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>
#include <vector>

namespace tavrio {

struct DataChangeEvent;

enum class DataChangeFlag : quint8 {
    created = 0x1,
    updated = 0x2,
    deleted = 0x4,
    // Rows another device wrote, applied by the receivers.
    receivedFromSync = 0x8,
};
Q_DECLARE_FLAGS(DataChangeFlags, DataChangeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(DataChangeFlags)

// What changed of one kind during one event-loop turn.
struct DataKindChange
{
    ZoltbakDataType kind = ZoltbakDataType::note;
    // Each id once, in the order first seen.
    QStringList ids;
    // The union of the turn's changes.
    DataChangeFlags flags;
};

// The typed face of the data-change bus for views: every bus event of one
// event-loop turn is gathered per kind, and `dataChanged` fires once per
// kind on the next turn. A sync burst of thousands of rows thus costs a page
// one refresh, and it never parses the rows. The bus itself is unchanged.
class DataChangeHub final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataChangeHub)

public:
    // Created on first use; from then on it listens to the bus.
    static DataChangeHub &instance();
    static void resetForTesting();
    // The receivers call it as they publish rows from other devices, so that
    // the kind's change of this turn says so. Does nothing while no hub exists.
    static void markReceived(ZoltbakDataType kind);
    // A write whose service announces nothing on the bus (tags, link sets and
    // links: the bus's listeners and peers rely on that) still reaches the
    // pages. Does nothing while no hub exists.
    static void noteLocalWrite(ZoltbakDataType kind, const QStringList &ids, DataChangeFlags flags);

    ~DataChangeHub() override;

signals:
    void dataChanged(const tavrio::DataKindChange &change);

private:
    DataChangeHub();
    void onBusEvent(const DataChangeEvent &event);
    void record(ZoltbakDataType kind, const QStringList &ids, DataChangeFlags flags);
    void flush();

    struct Pending
    {
        QStringList ids;
        QSet<QString> seen;
        DataChangeFlags flags;
    };

    std::array<Pending, kDataChangeKindCount> _pending;
    // Kinds with a pending change, in the order first seen this turn.
    std::vector<ZoltbakDataType> _order;
    bool _flushQueued = false;
};

} // namespace tavrio

Q_DECLARE_METATYPE(tavrio::DataKindChange)
