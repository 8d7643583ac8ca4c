#pragma once

#include "local_store/src/database/local_database.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace local_store::test {

// A fresh space file per test, all caches reset.
class DaoTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<DatabaseHandle> db();
    QString path() const { return home.file(QStringLiteral("space/tavrio_local.db")); }

    base::test::TempHome home;
};

} // namespace local_store::test
