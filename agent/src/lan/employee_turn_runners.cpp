#include "agent/src/lan/employee_turn_runners.h"

#include "base/outside_json.h"

namespace agent {

namespace {

// What an agent status word says, read only from that small word.
std::optional<QString> statusOf(const LanMessage &message)
{
    if (message.type != LanMessageType::agentStatusChanged)
        return std::nullopt;
    try {
        const base::Json content = message.decodedContent ? *message.decodedContent
                                                          : base::parseOutsideJson(message.content.value_or(QString()));
        const auto data = content.is_object() ? content.find("data") : content.end();
        if (data == content.end() || !data->is_object())
            return std::nullopt;
        return base::stringMember(*data, "status");
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

EmployeeTurnRunners::Turn *EmployeeTurnRunners::_find(const QString &employeeId, const QString &deviceId)
{
    const auto it = _turns.find(employeeId);
    if (it == _turns.end())
        return nullptr;
    for (Turn &turn : *it)
        if (turn.deviceId == deviceId)
            return &turn;
    return nullptr;
}

void EmployeeTurnRunners::_end(const QString &employeeId, const QString &deviceId)
{
    const auto it = _turns.find(employeeId);
    if (it == _turns.end())
        return;
    it->removeIf([&](const Turn &turn) { return turn.deviceId == deviceId; });
    if (it->isEmpty())
        _turns.erase(it);
}

void EmployeeTurnRunners::asked(const QString &employeeId, const QString &deviceId)
{
    if (employeeId.isEmpty() || deviceId.isEmpty())
        return;
    if (Turn *turn = _find(employeeId, deviceId))
        turn->heardAtWork = false;
    else
        _turns[employeeId].append(Turn{deviceId, false});
}

void EmployeeTurnRunners::callFailed(const QString &employeeId, const QString &deviceId)
{
    if (const Turn *turn = _find(employeeId, deviceId); turn && !turn->heardAtWork)
        _end(employeeId, deviceId);
}

void EmployeeTurnRunners::heard(const QString &employeeId, const QString &deviceId, const LanMessage &message)
{
    const std::optional<QString> status = statusOf(message);
    if (!status || employeeId.isEmpty() || deviceId.isEmpty())
        return;
    Turn *turn = _find(employeeId, deviceId);
    if (*status == QLatin1String("idle")) {
        if (turn && turn->heardAtWork)
            _end(employeeId, deviceId);
        return;
    }
    if (turn)
        turn->heardAtWork = true;
    else
        _turns[employeeId].append(Turn{deviceId, true});
}

bool EmployeeTurnRunners::runs(const QString &employeeId, const QString &deviceId) const
{
    const auto it = _turns.constFind(employeeId);
    if (it == _turns.constEnd())
        return false;
    for (const Turn &turn : *it)
        if (turn.deviceId == deviceId)
            return true;
    return false;
}

void EmployeeTurnRunners::deviceGone(const QString &deviceId)
{
    for (auto it = _turns.begin(); it != _turns.end();) {
        it->removeIf([&](const Turn &turn) { return turn.deviceId == deviceId; });
        it = it->isEmpty() ? _turns.erase(it) : std::next(it);
    }
}

} // namespace agent
