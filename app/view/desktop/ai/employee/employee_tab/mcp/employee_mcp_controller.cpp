/*
 * Loads, changes and tests the MCP servers of one employee, through the agent's proxy when there
 * is one and through the skill records otherwise. A change waits for its turn, looks for the
 * proxy, stores, and then loads the list again while still holding the turn, so the next change
 * starts from the reloaded list. With a proxy, the change is made in entries first, because the
 * store sends that whole list. The controller can be destroyed during a wait, so the coroutines
 * hold a guarded pointer to it and test that before going on with its members.
 */
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/employee_agent_proxy.h"
#include "app/service/ai/employee_skill_client.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/clock.h"

#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace tavrio {

namespace {

EmployeeSkillClient &skillClient()
{
    return EmployeeSkillClient::forCurrentSpace();
}

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A missing key or a value that is no array gives nullopt, while an empty array gives an empty
// list. Elements that are not strings are kept as their JSON text, so ["-p", 8080] becomes "-p"
// and "8080".
std::optional<QStringList> textList(const base::Json &config, const char *key)
{
    const auto it = config.find(key);
    if (it == config.end() || !it->is_array())
        return std::nullopt;
    QStringList list;
    for (const base::Json &v : *it)
        list << (v.is_string() ? base::fromStd(v.get<std::string>()) : base::fromStd(v.dump()));
    return list;
}

// The object counterpart of textList, with the same rule for values: {"PORT": 8080} gives PORT the
// text "8080", and anything but an object gives nullopt.
std::optional<QMap<QString, QString>> textMap(const base::Json &config, const char *key)
{
    const auto it = config.find(key);
    if (it == config.end() || !it->is_object())
        return std::nullopt;
    QMap<QString, QString> map;
    for (auto e = it->begin(); e != it->end(); ++e)
        map.insert(base::fromStd(e.key()), e.value().is_string() ? base::fromStd(e.value().get<std::string>())
                                                                 : base::fromStd(e.value().dump()));
    return map;
}

// Puts an error into the same type a finished test gives, so callers store both in testResults
// alike.
McpTestResult failed(const QString &error)
{
    McpTestResult result;
    result.error = error;
    return result;
}

} // namespace

EmployeeMcpController::EmployeeMcpController(const agent::AiEmployeeEntity &employee, QObject *parent)
    : MvcContextController(parent), employeeId(employee.uuid)
{
}

EmployeeMcpController::~EmployeeMcpController() = default;

// Only stores the pointer and starts no load. Until a load has read through a newly set proxy,
// listIsTheAgents() answers false. The proxy is not owned here: the guarded pointer turns null
// when it is destroyed.
void EmployeeMcpController::setAgentProxy(agent::CachedAgentProxy *proxy)
{
    _agentProxy = proxy;
}

// Only the id changes here; the shown list stays until the next load.
void EmployeeMcpController::setEmployee(const agent::AiEmployeeEntity &employee)
{
    employeeId = employee.uuid;
}

void EmployeeMcpController::setOnEmployeeInfoUpdate(std::function<void(const agent::AiEmployeeEntity &)> callback)
{
    _onEmployeeInfoUpdate = std::move(callback);
}

// A QCoro task starts running when called, so the load goes on after this returns and nobody waits
// for the dropped task.
void EmployeeMcpController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    loadMcpServers();
}

// Takes over the list together with the id and proxies it belongs to, so the new controller can
// show it without a load of its own. A controller of another type is ignored.
void EmployeeMcpController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeeMcpController *>(old);
    if (!previous)
        return;
    employeeId = previous->employeeId;
    entries = previous->entries;
    setLoading(previous->isLoading());
    _agentProxy = previous->_agentProxy;
    _listProxy = previous->_listProxy;
}

// Returns a copy, which stays valid when a later load replaces entries.
std::optional<agent::AiEmployeeSkillEntity> EmployeeMcpController::entry(const QString &id) const
{
    for (const agent::AiEmployeeSkillEntity &e : entries)
        if (e.uuid == id)
            return e;
    return std::nullopt;
}

void EmployeeMcpController::showToast(const QString &text)
{
    Toast::show(context(), text);
}

QCoro::Task<void> EmployeeMcpController::loadMcpServers()
{
    QPointer<EmployeeMcpController> self(this);
    // Loads overlap (the page's own, each change's): only the last one begun
    // may show its list, or an earlier read lands over a later change.
    const quint64 load = ++_loadSerial;
    setLoading(true);
    updateView();
    const QString id = employeeId;
    QList<agent::AiEmployeeSkillEntity> list;
    QPointer<agent::CachedAgentProxy> readThrough;
    try {
        if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
            client && client->connectionState() == AIDeviceClient::ConnectionState::connected) {
            // A failed sync does not end the load; the reads below still run.
            try {
                co_await client->syncEmployeeFromDevice(id);
            } catch (const std::exception &) {
            }
            if (!self)
                co_return;
        }
        bool fromProxy = false;
        // The local guarded pointer remembers which proxy this read used, since _agentProxy can be
        // replaced during the wait. If that happens, _listProxy differs from it and
        // listIsTheAgents() stays false.
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy) {
            try {
                const QList<base::Json> maps = co_await proxy->getMcpConfigsAsync();
                if (!self)
                    co_return;
                list = buildMcpEntities(maps);
                fromProxy = true;
                readThrough = proxy;
            } catch (const std::exception &) {
                if (!self)
                    co_return;
            }
        }
        // The agent lists every server configured for the employee with its
        // own switch; without it, this device's records are the list.
        if (!fromProxy) {
            const QList<agent::AiEmployeeSkillEntity> skills = co_await skillClient().getSkills(id);
            if (!self)
                co_return;
            for (const agent::AiEmployeeSkillEntity &skill : skills)
                if (skill.skillType == u"mcp")
                    list.append(skill);
        }
    } catch (const std::exception &) {
        if (!self)
            co_return;
    }
    // An overtaken load leaves without clearing the loading flag, because the newer load is the
    // one that clears it. With loads 1 and 2 begun, load 1 finds the serial at 2 and drops its
    // list.
    if (load != _loadSerial)
        co_return;
    entries = list;
    _listProxy = readThrough;
    setLoading(false);
    updateView();
}

// Turns the agent's configs into rows shaped like the skill records, so the view handles one type
// whichever source was read. Rows are matched to the current entries by name, as the configs are
// given no row id here.
QList<agent::AiEmployeeSkillEntity> EmployeeMcpController::buildMcpEntities(const QList<base::Json> &maps) const
{
    QList<agent::AiEmployeeSkillEntity> list;
    const qint64 now = nowMs();
    // A server keeps its row's id over a reload, so a change queued behind
    // another still finds the row it was made on.
    QMultiHash<QString, QString> known;
    // Find on a QMultiHash returns the value inserted last, so filling it backwards makes the
    // first row of a repeated name come out first. Two rows named "files" with ids 1 and 2 are
    // inserted as 2, 1 and found as 1, 2.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        known.insert(it->name, it->uuid);
    for (const base::Json &map : maps) {
        const agent::McpServerConfig config = agent::McpServerConfig::fromMap(map);
        agent::AiEmployeeSkillEntity e;
        const auto reused = known.find(config.name);
        if (reused != known.end()) {
            e.uuid = *reused;
            // A used id is taken out, so a second server of the same name cannot get it too.
            known.erase(reused);
        } else {
            // The random part keeps ids apart when new servers share a name.
            e.uuid = QStringLiteral("mcp_") + config.name + u'_' + uuid();
        }
        e.employeeId = employeeId;
        e.deviceId = QString();
        e.name = config.name;
        e.description = config.description;
        e.skillType = QStringLiteral("mcp");
        e.config = EmployeeMcpEntry::configText(config);
        e.enabled = config.enabled ? 1 : 0;
        // The position in the agent's list is the order: 0 for the first, 1 for the second.
        e.sortOrder = int(list.size());
        e.createTime = now;
        e.updateTime = now;
        list.append(e);
    }
    return list;
}

// The reverse of buildMcpEntities: each entry's config text is read as a JSON array whose first
// element is the server's object. The result has one map per entry, in the order of entries.
QList<base::Json> EmployeeMcpController::extractMcpConfigMaps() const
{
    QList<base::Json> maps;
    for (const agent::AiEmployeeSkillEntity &e : entries) {
        const std::optional<base::Json> parsed = e.config ? base::tryParseJson(*e.config) : std::nullopt;
        base::Json map = parsed && parsed->is_array() && !parsed->empty() && parsed->front().is_object()
                             ? parsed->front()
                             : base::Json::object();
        // The entry's flag is what the agent is told to run.
        if (!map.empty())
            map["enabled"] = e.enabled != 0;
        maps.append(map);
    }
    return maps;
}

// Call this with the change's turn held and before reading entries, since it can replace the whole
// list. When the lookup finds no proxy, the caller goes on with the skill records.
QCoro::Task<void> EmployeeMcpController::_findAgentProxy()
{
    if (_agentProxy)
        co_return;
    QPointer<EmployeeMcpController> self(this);
    // The tab can be used before its frame handed it the agent's proxy: a
    // change stored only in this device's records would never reach the
    // running agent, and its next message would go out without the server.
    agent::CachedAgentProxy *proxy = co_await lookUpEmployeeAgentProxy(employeeId);
    // A proxy handed in through setAgentProxy during the lookup wins over the one found.
    if (!self || !proxy || _agentProxy)
        co_return;
    _agentProxy = proxy;
    // A change rewrites the agent's whole list, so it starts from that list.
    co_await loadMcpServers();
}

// Sends all of entries and not a single change, so callers edit entries first. Without a proxy it
// does nothing, which is why they choose the record path themselves.
QCoro::Task<void> EmployeeMcpController::saveMcpConfigsViaProxy()
{
    if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
        co_await proxy->setMcpConfigs(extractMcpConfigMaps());
}

// The form is taken by value, because a reference could dangle once the coroutine has waited. The
// same holds for the ids the other changes take.
QCoro::Task<void> EmployeeMcpController::addMcpServer(EmployeeMcpForm form)
{
    QPointer<EmployeeMcpController> self(this);
    // One change at a time: two stores to the agent could land in either order.
    const std::shared_ptr<base::AsyncMutex> queue = _changes;
    // The local shared pointer keeps the mutex alive if the controller goes away meanwhile. It is
    // declared before the turn and so is destroyed after it, once the lock has been released.
    const auto turn = co_await queue->scopedLock();
    if (!self)
        co_return;
    co_await _findAgentProxy();
    if (!self)
        co_return;
    const agent::McpServerConfig config = EmployeeMcpEntry::buildConfig(form);
    agent::AiEmployeeSkillEntity e;
    e.uuid = uuid();
    e.employeeId = employeeId;
    e.deviceId = QString();
    e.name = form.name;
    e.description = form.description;
    e.skillType = QStringLiteral("mcp");
    e.config = EmployeeMcpEntry::configText(config);
    // A new server goes last, in this device's records as in the agent's list.
    for (const agent::AiEmployeeSkillEntity &known : entries)
        e.sortOrder = std::max(e.sortOrder, known.sortOrder + 1);
    e.createTime = e.updateTime = nowMs();
    try {
        if (_agentProxy) {
            // The new row enters entries before the store. The reload then finds it by name and
            // keeps its id, provided the agent returns the same name.
            entries.append(e);
            co_await saveMcpConfigsViaProxy();
        } else {
            // Here entries stays untouched; the reload below brings the new record in.
            co_await skillClient().createSkill(e);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kAddFailed + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    co_await loadMcpServers();
    if (self)
        self->showToast(kAdded);
}

QCoro::Task<void> EmployeeMcpController::updateMcpServer(QString id, EmployeeMcpForm form)
{
    QPointer<EmployeeMcpController> self(this);
    // One change at a time: two stores to the agent could land in either order.
    const std::shared_ptr<base::AsyncMutex> queue = _changes;
    const auto turn = co_await queue->scopedLock();
    if (!self)
        co_return;
    co_await _findAgentProxy();
    if (!self)
        co_return;
    // The row is looked up only now, because the waits above may have replaced entries. For an id
    // no longer in the list the index equals the size, and the change ends without a store or a
    // toast.
    const qsizetype index = std::find_if(entries.cbegin(), entries.cend(),
                                         [&id](const auto &e) { return e.uuid == id; })
                            - entries.cbegin();
    if (index >= entries.size())
        co_return;
    agent::AiEmployeeSkillEntity::Changes changes;
    changes.name = form.name;
    changes.config = EmployeeMcpEntry::configText(EmployeeMcpEntry::buildConfig(form));
    changes.updateTime = nowMs();
    agent::AiEmployeeSkillEntity copy = entries[index].copyWith(changes);
    copy.description = form.description;
    try {
        if (_agentProxy) {
            // Writing the row back before the store also carries a new name into entries, so the
            // reload can match a renamed server and keep its id.
            entries[index] = copy;
            co_await saveMcpConfigsViaProxy();
        } else {
            co_await skillClient().updateSkill(copy);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kUpdateFailed + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    co_await loadMcpServers();
    if (self)
        self->showToast(kUpdated);
}

QCoro::Task<void> EmployeeMcpController::deleteMcpServer(QString id)
{
    QPointer<EmployeeMcpController> self(this);
    // One change at a time: two stores to the agent could land in either order.
    const std::shared_ptr<base::AsyncMutex> queue = _changes;
    const auto turn = co_await queue->scopedLock();
    if (!self)
        co_return;
    co_await _findAgentProxy();
    if (!self)
        co_return;
    try {
        if (_agentProxy) {
            // The agent learns of the removal by getting the list without this row.
            entries.removeIf([&id](const agent::AiEmployeeSkillEntity &e) { return e.uuid == id; });
            co_await saveMcpConfigsViaProxy();
        } else {
            co_await skillClient().deleteSkill(id);
            skillClient().broadcastSkillToAllDevices(employeeId);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kDeleteFailed + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    co_await loadMcpServers();
    if (self)
        self->showToast(kDeleted);
}

QCoro::Task<void> EmployeeMcpController::toggleMcpServer(QString id, bool enabled)
{
    QPointer<EmployeeMcpController> self(this);
    // One change at a time: two stores to the agent could land in either order.
    const std::shared_ptr<base::AsyncMutex> queue = _changes;
    const auto turn = co_await queue->scopedLock();
    if (!self)
        co_return;
    co_await _findAgentProxy();
    if (!self)
        co_return;
    try {
        if (_agentProxy) {
            // Only the entry's flag needs to change: extractMcpConfigMaps writes it over the
            // "enabled" value in the stored config text.
            for (agent::AiEmployeeSkillEntity &e : entries)
                if (e.uuid == id)
                    e = e.copyWith({.enabled = enabled ? 1 : 0, .updateTime = nowMs()});
            co_await saveMcpConfigsViaProxy();
        } else {
            co_await skillClient().setSkillEnabled(id, enabled);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kToggleFailed + QString::fromUtf8(error.what()));
        co_return;
    }
    // A successful switch shows no toast; the reloaded list shows the new state.
    if (self)
        co_await self->loadMcpServers();
}

// QSet::remove tells whether the id was there, so one call both closes an open list and detects a
// closed one that must be opened.
void EmployeeMcpController::toggleToolsExpanded(const QString &id)
{
    if (!expandedToolIds.remove(id))
        expandedToolIds.insert(id);
    updateView();
}

// Changes nothing in the list and so takes no turn. Several servers can be under test at once,
// each marked by its own id in testingIds.
QCoro::Task<void> EmployeeMcpController::testMcpServer(QString id)
{
    QPointer<EmployeeMcpController> self(this);
    const std::optional<agent::AiEmployeeSkillEntity> e = entry(id);
    if (!e)
        co_return;
    const std::optional<base::Json> config = EmployeeMcpEntry::parseMcpConfig(e->config);
    if (!config) {
        // Reported at once, without the server ever being marked as under test.
        testResults.insert(id, failed(kUnreadableConfig));
        updateView();
        co_return;
    }
    testingIds.insert(id);
    // The old result goes first, so that it is not shown while the new test runs.
    testResults.remove(id);
    updateView();
    McpTestResult result;
    try {
        // A stdio server is tested by its command, arguments and environment, any other transport
        // by its URL and headers. A missing command or URL is passed as an empty text, but missing
        // lists and maps stay nullopt.
        const QString transport = EmployeeMcpEntry::transportOf(config);
        if (transport == u"stdio") {
            result = co_await McpTestService::testFromConfig(
                transport, base::stringMember(*config, "command").value_or(QString()), textList(*config, "args"),
                textMap(*config, "env"), std::nullopt, std::nullopt);
        } else {
            result = co_await McpTestService::testFromConfig(transport, std::nullopt, std::nullopt, std::nullopt,
                                                             base::stringMember(*config, "url").value_or(QString()),
                                                             textMap(*config, "headers"));
        }
    } catch (const std::exception &error) {
        // Turning the exception into a result lets the lines below run after a failure too, so the
        // id does not stay in testingIds.
        result = failed(kTestFailed + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    // Stored by id and not in the row, since the rows may have been rebuilt while the test ran.
    testResults.insert(id, result);
    testingIds.remove(id);
    updateView();
}

} // namespace tavrio
