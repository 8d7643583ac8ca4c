/*
 * Checks that DbExecutor runs its jobs one after another on a single thread of its own, hands
 * their results and exceptions to the awaiter, and opens the database again after a failed open.
 * Jobs get the connection as an argument, and the tests await them through the event loop.
 */
#include "base/testing/wait.h"
#include "base/db_executor.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace base;

TEST(DbExecutor, RunsJobsInOrderOnOneOtherThread)
{
    QTemporaryDir dir;
    DbExecutor exec(dir.filePath("a.db"));
    test::wait(exec.run([](SQLite::Database &db) { db.exec("CREATE TABLE t(v INTEGER)"); }));

    // All twenty jobs are handed over before the first is awaited, so the order checked below is
    // the executor's and not that of the waits.
    std::vector<QCoro::Task<Qt::HANDLE>> jobs;
    for (int i = 0; i < 20; ++i) {
        // The index is captured by value, because the job may run after the loop has moved on.
        jobs.push_back(exec.run([i](SQLite::Database &db) {
            SQLite::Statement st(db, "INSERT INTO t(v) VALUES(?)");
            st.bind(1, i);
            st.exec();
            return QThread::currentThreadId();
        }));
    }
    std::set<Qt::HANDLE> threads;
    for (auto &job : jobs)
        threads.insert(test::wait(std::move(job)));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(QThread::currentThreadId()), 0u);

    auto values = test::wait(exec.run([](SQLite::Database &db) {
        std::vector<int> out;
        // In this fresh table the rowid grows with each insert, so this order is the order in
        // which the jobs ran.
        SQLite::Statement st(db, "SELECT v FROM t ORDER BY rowid");
        while (st.executeStep())
            out.push_back(st.getColumn(0).getInt());
        return out;
    }));
    // Must stop the test on a mismatch, since the loop below indexes up to 19.
    ASSERT_EQ(values.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(values[i], i);
}

TEST(DbExecutor, ErrorsReachTheAwaiterAndTheExecutorGoesOn)
{
    QTemporaryDir dir;
    DbExecutor exec(dir.filePath("b.db"));
    EXPECT_THROW(test::wait(exec.run([](SQLite::Database &db) { db.exec("NOT SQL"); })),
                 SQLite::Exception);
    // The failed job before this one leaves the connection usable.
    EXPECT_EQ(test::wait(exec.run([](SQLite::Database &db) { return db.execAndGet("SELECT 7").getInt(); })),
              7);
    EXPECT_EQ(test::wait(exec.run([](SQLite::Database &db) {
                  return db.execAndGet("PRAGMA journal_mode").getString();
              })),
              "wal");
}

TEST(DbExecutor, OpenFailureIsRetriedByTheNextJob)
{
    QTemporaryDir dir;
    // Declared before the executor, whose opener holds a reference to it, so it outlives the
    // executor.
    int attempts = 0;
    DbExecutor exec(dir.filePath("c.db"), [&attempts](const QString &path) {
        if (++attempts == 1)
            throw std::runtime_error("first open fails");
        return DbExecutor::openDefault(path);
    });
    // The job is empty, so the exception can only come from the open.
    EXPECT_THROW(test::wait(exec.run([](SQLite::Database &) {})), std::runtime_error);
    EXPECT_NO_THROW(test::wait(exec.run([](SQLite::Database &) {})));
    // One open for each job: the failure was not remembered, and the second job tried again.
    EXPECT_EQ(attempts, 2);
}
