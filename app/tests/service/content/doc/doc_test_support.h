#pragma once

#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/ticking_clock.h"
#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace tavrio::test {

// The content fixture with the document, project, file and tag services reset
// and a pinned clock.
class DocAreaTest : public ContentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Generous, so started pushes finish on a loaded machine too.
    void settle(int milliseconds = 100) { ContentTest::settle(milliseconds); }
    // One value of a read-only query on the space file.
    qint64 scalar(const QString &sql) const;
    void useTickingClock();

    base::FixedClock fixedClock{qint64(1710072000000) * 1000};
    std::unique_ptr<TickingClock> tickingClock;
};

} // namespace tavrio::test
