#pragma once

#include "local_store/src/database/local_database.h"

#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

namespace local_store::test {

// A fresh space file per test, every repository cache reset, "now" pinned.
class RepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString path() const { return home.file(QStringLiteral("space/tavrio_local.db")); }
    // Runs raw SQL on the space file's own thread (seeding and reading back).
    void exec(const QString &sqlText);
    qint64 scalar(const QString &sqlText);

    base::test::TempHome home;
    // 2024-03-10T12:00:00Z, in the zone of the run (TZ)
    base::FixedClock clock{qint64(1710072000000) * 1000, QTimeZone::systemTimeZone()};
};

} // namespace local_store::test
