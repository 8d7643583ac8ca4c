#pragma once

#include "app/tests/service/content/content_test_fixture.h"
#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace tavrio::test {

// Every read of "now" moves on by one millisecond, so times taken at
// different moments can be told apart.
class TickingClock final : public base::Clock
{
public:
    explicit TickingClock(qint64 startMs) : _micros(startMs * 1000) {}
    qint64 nowMicros() const override
    {
        _micros += 1000;
        return _micros;
    }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }

private:
    mutable qint64 _micros;
};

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
