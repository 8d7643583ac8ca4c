#pragma once

#include "agent/src/entity/lan_message.h"

#include <QHash>
#include <QList>
#include <QString>

namespace agent {

// Which device runs each employee's open turn, as what passed here tells it:
// the device asked to run it, or the one whose word that it runs was taken.
// That device's words on the employee count until it says the employee is
// idle, whatever record of the employee arrives meanwhile: a move, made by a
// person or forged by a peer, never cuts a turn off from the device running
// it, so the turn always ends where it is followed.
class EmployeeTurnRunners final
{
public:
    // This side sent the device a message of the employee to answer.
    void asked(const QString &employeeId, const QString &deviceId);
    // That call never reached the device: it runs nothing for it.
    void callFailed(const QString &employeeId, const QString &deviceId);
    // A word of the device on the employee that was taken: one that tells
    // of the agent at work makes the device the runner, its idle ends the
    // turn (an idle sent before the device took a request it was asked does not).
    void heard(const QString &employeeId, const QString &deviceId, const LanMessage &message);
    bool runs(const QString &employeeId, const QString &deviceId) const;
    // The device left the LAN, or this side's link fell: its turns end elsewhere.
    void deviceGone(const QString &deviceId);
    void clear() { _turns.clear(); }

private:
    struct Turn
    {
        QString deviceId;
        // The device told of the turn at work since it became the runner.
        bool heardAtWork = false;
    };
    Turn *_find(const QString &employeeId, const QString &deviceId);
    void _end(const QString &employeeId, const QString &deviceId);
    // By employee: after a move the device it left may still finish a turn
    // while the one it went to starts the next.
    QHash<QString, QList<Turn>> _turns;
};

} // namespace agent
