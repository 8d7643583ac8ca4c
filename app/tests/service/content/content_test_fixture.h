#pragma once

#include "app/service/sync/data_change_notifier.h"
#include "base/json_util.h"
#include "base/testing/temp_home.h"

#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace tavrio::test {

// One hand-over to the backup bridge, as the LAN peers of the space see it.
struct RecordedPush
{
    QString spaceId;
    QString dataType;
    std::vector<base::Json> rows;
};

// A local-only space "sp" in a fresh home; pushes (rows with ids) and change
// events are recorded. Subclasses reset their own services too.
class ContentTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets started-but-not-awaited work (pushes, events) finish.
    void settle(int milliseconds = 30);
    QString databasePath() const;
    // Events of one data type, in publication order.
    QList<DataChangeEvent> eventsOf(ZoltbakDataType type) const;
    QList<RecordedPush> pushesOf(ZoltbakDataType type) const;

    base::test::TempHome home;
    QString spaceId = QStringLiteral("sp");
    QString spacePath;
    QList<RecordedPush> pushes;
    QList<DataChangeEvent> events;

private:
    QObject _busOwner;
    QString _databasePath;
};

// Puts every process-wide service of the app back to its first state, once
// the pushes and events still on their way have finished.
void resetAppSingletonsForTesting();

} // namespace tavrio::test
