/*
 * Follows employee records from the entity through EmployeeManagerImpl into the employees table
 * and back. The fixture opens the database of device "D" for each test and resets the employee
 * managers on both sides of it. Tests write through the manager and then compare what it reads
 * back, the events it emits, or the raw column where the stored form matters. Times come from the
 * fixture's clock, which the tests move by hand, so stamps can be compared exactly.
 */
#include "agent/src/persistence/state_error.h"
#include "agent/src/service/employee_manager.h"
#include "agent/tests/agent_test_support.h"
#include "base/sql/sql.h"

#include "base/protected_store.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QSignalSpy>

namespace agent::test {
namespace {

using base::test::wait;

// Distinctive texts, so that finding one in the raw file or in a log line can only mean it got
// there from the record.
const QString kKey = QStringLiteral("sk-planted-7f3a9c1e");
const QString kMcpToken = QStringLiteral("mcp-token-5b2d");

class EmployeeStoreTest : public AgentDbTest
{
protected:
    // The base fixture is set up first because initManager() relies on it; the employee managers
    // are reset so that none from an earlier test is reused.
    void SetUp() override
    {
        AgentDbTest::SetUp();
        EmployeeManagerImpl::resetForTesting();
        _db = &initManager("D");
    }
    void TearDown() override
    {
        // Reverse order of SetUp(): the employee managers go before the database fixture beneath
        // them.
        EmployeeManagerImpl::resetForTesting();
        AgentDbTest::TearDown();
    }
    EmployeeManagerImpl &manager() { return EmployeeManagerImpl::getInstance("D"); }
    // Gives just the two keys fromMap() requires, so every other field of the result shows its
    // default.
    static AiEmployeeEntity employee(const QString &uuid, const QString &name = "Ann")
    {
        return AiEmployeeEntity::fromMap(base::Json{{"uuid", base::toStd(uuid)}, {"name", base::toStd(name)}});
    }
    DatabaseManager *_db = nullptr;
};

TEST_F(EmployeeStoreTest, FromMapDefaultsAndTypeErrors)
{
    const auto e = employee("u1");
    EXPECT_EQ(e.role, "assistant");
    EXPECT_EQ(e.status, "active");
    EXPECT_EQ(e.enableTools, 1);
    EXPECT_EQ(e.enableMcp, 0);
    EXPECT_EQ(e.autoApprove, 0);
    EXPECT_FALSE(e.deletedTime);
    EXPECT_EQ(e.createTime, 0);
    EXPECT_EQ(AiEmployeeEntity::fromMap(base::Json{{"uuid", "u"}, {"name", "n"}, {"createTime", 1234}}).createTime,
              1234);
    // A missing name, text where a number belongs and a number where text belongs all throw; "1"
    // is not converted to 1.
    EXPECT_THROW(AiEmployeeEntity::fromMap(base::Json{{"uuid", "u"}}), TypeError);
    EXPECT_THROW(AiEmployeeEntity::fromMap(base::Json{{"uuid", "u"}, {"name", "n"}, {"sortOrder", "1"}}), TypeError);
    EXPECT_THROW(AiEmployeeEntity::fromMap(base::Json{{"uuid", "u"}, {"name", 5}}), TypeError);
    EXPECT_EQ(AiEmployeeEntity::fromMap(e.toMap()), e);
    // Counts the keys of the map, so a field added to toMap() has to be counted here as well.
    EXPECT_EQ(e.toMap().size(), 29u);
}

TEST_F(EmployeeStoreTest, CopyWithClearsOnlyTheClearableFields)
{
    auto e = employee("u1");
    e.projectUuid = "p";
    e.provider = "openai";
    // An explicitly given empty optional clears projectUuid, whereas leaving the field out, as in
    // copyWith({}), keeps "p". For provider there is no such distinction: nullopt means "not
    // given" and "openai" stays.
    const auto cleared = e.copyWith({.projectUuid = std::optional<QString>()});
    EXPECT_FALSE(cleared.projectUuid);
    EXPECT_EQ(e.copyWith({}).projectUuid, "p");
    EXPECT_EQ(e.copyWith({.provider = std::nullopt}).provider, "openai");
}

TEST_F(EmployeeStoreTest, ApiKeyAndMcpSecretsAreProtectedAtRestAndNeverLogged)
{
    ConsoleCapture console;
    auto e = employee("u1");
    e.apiKey = kKey;
    e.provider = "openai";
    e.mcpConfig = McpServerConfig::toJsonString(
        {McpServerConfig::http("srv", "http://127.0.0.1:1/mcp", QMap<QString, QString>{{"Authorization", kMcpToken}})});
    wait(manager().createEmployee(e));

    const QString raw = sqliteShell(dbFile(), "SELECT api_key FROM employees; SELECT mcp_config FROM employees;");
    // Without the shell the raw text cannot be judged, but the round trip and the log checks below
    // still run. In the MCP config the header's name stays readable and its value does not.
    if (haveSqliteShell()) {
        EXPECT_FALSE(raw.contains(kKey));
        EXPECT_TRUE(raw.contains("enc:v1:"));
        EXPECT_FALSE(raw.contains(kMcpToken));
        EXPECT_TRUE(raw.contains("Authorization"));
    }
    const auto back = wait(manager().getEmployee("u1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->apiKey, kKey);
    const auto servers = McpServerConfig::parseList(back->mcpConfig);
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers[0].headers->value("Authorization"), kMcpToken);
    // The entity's own text form must leave the key out, since such text easily ends up in a log.
    EXPECT_FALSE(back->toString().contains(kKey));
    for (const QString &line : console.lines()) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
        EXPECT_FALSE(line.contains(kMcpToken)) << line.toStdString();
    }
}

TEST_F(EmployeeStoreTest, LegacyClearKeyReadsAndIsProtectedByTheNextSave)
{
    // Inserted by SQL, past the manager, so that the key lands in the column as clear text.
    auto plant = [](SQLite::Database &db) {
        db.exec("INSERT INTO employees (uuid, name, api_key, device_id, create_time, update_time) "
                "VALUES ('old', 'Old', 'sk-legacy', 'D', 1, 1)");
    };
    wait(_db->db().run(std::move(plant)));
    auto old = wait(manager().getEmployee("old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->apiKey, "sk-legacy");
    // The record goes back exactly as it was read; the save alone turns the clear key into a
    // protected one.
    wait(manager().updateEmployee(*old));
    // Reads the column directly, because the manager returns the clear key both before and after
    // the save and would not show the difference.
    auto read = [](SQLite::Database &db) {
        const auto row = base::sql::queryFirst(db, "SELECT api_key FROM employees WHERE uuid = 'old'");
        return base::sql::toVariant(row->value("api_key")).toString();
    };
    const QString stored = wait(_db->db().run(std::move(read)));
    EXPECT_TRUE(base::ProtectedStore::isProtected(stored));
    EXPECT_EQ(wait(manager().getEmployee("old"))->apiKey, "sk-legacy");
}

TEST_F(EmployeeStoreTest, CreateFillsDevicesAndEventsFollowWrites)
{
    QSignalSpy spy(&manager(), &EmployeeManagerImpl::employeeEvent);
    const auto a = wait(manager().createEmployee(employee("a")));
    EXPECT_EQ(a.deviceId, "D");
    EXPECT_EQ(a.currentDeviceId, "D");
    // The clock has not moved since the call, so the stamp can be compared for equality.
    EXPECT_EQ(a.createTime, _clock.nowMs());
    auto b = employee("b");
    // A device that is already set is kept, and currentDeviceId follows it instead of "D".
    b.deviceId = "X";
    EXPECT_EQ(wait(manager().createEmployee(b)).currentDeviceId, "X");
    EXPECT_EQ(spy.count(), 2);

    wait(manager().deleteEmployee("a"));
    auto ev = spy.last()[0].value<EmployeeChangeEvent>();
    EXPECT_EQ(ev.type, EmployeeChangeType::deleted);
    // A deletion event carries the id without a record, so listeners must not expect an employee
    // in it.
    EXPECT_FALSE(ev.employee);
    EXPECT_FALSE(wait(manager().getEmployee("a")));
    // Deletion is soft: the row stays and is hidden from getEmployee().
    EXPECT_TRUE(wait(manager().getEmployeeIncludingDeleted("a")));
    // Deleting an unknown id is no error and still emits an event with that id.
    wait(manager().deleteEmployee("nobody"));
    EXPECT_EQ(spy.last()[0].value<EmployeeChangeEvent>().employeeId, "nobody");

    // Saving over a soft-deleted row counts as a creation.
    auto revived = *wait(manager().getEmployeeIncludingDeleted("a"));
    revived.deleted = 0;
    wait(manager().saveEmployee(revived));
    EXPECT_EQ(spy.last()[0].value<EmployeeChangeEvent>().type, EmployeeChangeType::created);
    // The same record saved again now finds a live row, so it is reported as an update.
    wait(manager().saveEmployee(revived));
    EXPECT_EQ(spy.last()[0].value<EmployeeChangeEvent>().type, EmployeeChangeType::updated);

    auto future = revived;
    // updateEmployee() replaces the caller's time with the clock's, so a stamp 100 seconds ahead
    // does not survive.
    future.updateTime = _clock.nowMs() + 100000;
    wait(manager().updateEmployee(future));
    EXPECT_EQ(wait(manager().getEmployee("a"))->updateTime, _clock.nowMs());
    const int before = spy.count();
    // Unlike a deletion, moving an unknown employee to another device emits nothing.
    wait(manager().updateCurrentDeviceId("missing", "Z"));
    EXPECT_EQ(spy.count(), before);
    wait(manager().updateCurrentDeviceId("a", "Z"));
    EXPECT_EQ(wait(manager().getEmployee("a"))->currentDeviceId, "Z");
}

TEST_F(EmployeeStoreTest, ListingFilters)
{
    auto a = employee("a", "Alpha");
    a.description = "writes code";
    auto b = employee("b", "Beta");
    b.isPinned = 1;
    b.status = "paused";
    auto c = employee("c", "Gamma");
    c.deviceId = "other";
    // Made after a and b: the list keeps creation order.
    c.createTime = _clock.nowMs() + 1000;
    for (auto e : {a, b})
        wait(manager().createEmployee(e));
    wait(manager().saveEmployee(c));
    wait(manager().deleteEmployee("a"));
    auto ids = [](const QList<AiEmployeeEntity> &list) {
        QStringList out;
        for (const auto &e : list)
            out.append(e.uuid);
        return out;
    };
    // By default both the deleted "a" and "c", which belongs to another device, are left out.
    EXPECT_EQ(ids(wait(manager().getEmployees())), QStringList{"b"});
    // The first flag lets in other devices, the second deleted rows. "b" leads because it is
    // pinned, although "a" was created before it.
    EXPECT_EQ(ids(wait(manager().getEmployees(true, true))), (QStringList{"b", "a", "c"}));
    // "code" occurs in the description of "a", not in its name, so both are searched.
    EXPECT_EQ(ids(wait(manager().getEmployees(true, true, QString("code")))), QStringList{"a"});
    // An empty keyword filters nothing, the same as passing none.
    EXPECT_EQ(ids(wait(manager().getEmployees(true, false, QString()))), (QStringList{"b", "c"}));
    EXPECT_EQ(ids(wait(manager().getEmployees(true, false, std::nullopt, QString("paused")))), QStringList{"b"});
}

// Employees of one sort order list in the order they were created, however
// often and in whatever order they are saved again afterwards.
TEST_F(EmployeeStoreTest, TheListKeepsCreationOrderThroughLaterSaves)
{
    // Deliberately not alphabetical, so sorting by name would not pass for creation order.
    const QStringList names{"Helper", "Beta", "Gamma", "Delta"};
    for (const QString &name : names) {
        // Gives each employee its own creation time.
        _clock.advanceMs(1000);
        wait(manager().createEmployee(employee(name.toLower(), name)));
    }
    auto listed = [this] {
        QStringList out;
        for (const auto &e : wait(manager().getEmployees(true)))
            out.append(e.name);
        return out;
    };
    ASSERT_EQ(listed(), names);
    // Saved in reverse, with Delta left alone: an order following the last write would give Delta,
    // Gamma, Beta, Helper.
    for (const char *id : {"gamma", "beta", "helper"}) {
        _clock.advanceMs(1000);
        auto e = *wait(manager().getEmployee(QString::fromLatin1(id)));
        e.description = QStringLiteral("改过");
        wait(manager().saveEmployee(e));
    }
    EXPECT_EQ(listed(), names);
}

TEST_F(EmployeeStoreTest, KeywordWildcardsAreTakenLiterally)
{
    for (const WildcardRow &r : kWildcardRows) {
        auto e = employee(QString::fromUtf8(r.uuid), QString::fromUtf8(r.title));
        e.description = QString::fromUtf8(r.description);
        wait(manager().saveEmployee(e));
    }
    for (const WildcardSearch &c : kWildcardSearches) {
        QStringList ids;
        for (const auto &e : wait(manager().getEmployees(true, false, QString::fromUtf8(c.keyword))))
            ids.append(e.uuid);
        // Only the set of matches counts here, so the ids are sorted before comparing; the
        // expected lists must be sorted too.
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.keyword;
    }
}

TEST_F(EmployeeStoreTest, AMergedRecordIsStoredOnlyOverTheRecordItWasMergedFrom)
{
    AiEmployeeEntity local = employee("u1", "本机");
    local.updateTime = 100;
    wait(manager().saveEmployee(local));
    AiEmployeeEntity merged = employee("u1", "合并");
    merged.updateTime = 300;
    QSignalSpy events(&manager(), &EmployeeManagerImpl::employeeEvent);

    // A local change after the merge read its record wins.
    AiEmployeeEntity edited = local;
    edited.name = QStringLiteral("本机改");
    edited.updateTime = 400;
    wait(manager().saveEmployee(edited));
    // Drops the event of the edit, so that the check below sees events of the merge alone.
    events.clear();
    // The second argument is the update time of the record the merge started from. The row now
    // holds 400, not 100, so the call returns false, writes nothing and emits nothing.
    EXPECT_FALSE(wait(manager().storeMergedEmployee(merged, 100)));
    EXPECT_EQ(wait(manager().getEmployee("u1"))->name, QStringLiteral("本机改"));
    EXPECT_TRUE(events.isEmpty());

    // Over the record it read, it is stored with its own time; a missing record too.
    EXPECT_TRUE(wait(manager().storeMergedEmployee(merged, 400)));
    const auto stored = wait(manager().getEmployee("u1"));
    EXPECT_EQ(stored->name, QStringLiteral("合并"));
    // The merged record keeps its own 300 although it replaces a row of 400: what is compared is
    // the time of the record read, not which one is newer.
    EXPECT_EQ(stored->updateTime, 300);
    EXPECT_EQ(events.size(), 1);
    // No row exists for "u2"; 0 is passed as the time of the record read, and the employee is
    // inserted.
    EXPECT_TRUE(wait(manager().storeMergedEmployee(employee("u2", "新"), 0)));
    EXPECT_TRUE(wait(manager().getEmployee("u2")).has_value());
}

} // namespace
} // namespace agent::test
