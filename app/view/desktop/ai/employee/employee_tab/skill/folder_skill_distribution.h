#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace tavrio::folder_skill_distribution {

// The last non-empty part of a path split at "/" and "\". Throws when there is
// none or it is "." or "..", which would name the skills folder or its parent.
QString extractFolderName(const QString &folderPath);

// The devices a push reaches: the LAN host's list while connected, else the
// device's cached one; empty before the device layer is up.
QCoro::Task<QList<agent::LanDeviceInfo>> onlineDevices();

// Brings a global folder skill's folder into this device's skills folder (a
// copy of a folder here, else fetched from the first other device that has it)
// and, while connected, has every other online device fetch it from here.
// Failures are logged, never thrown.
QCoro::Task<void> syncFolderSkillFilesToDevices(agent::GlobalSkillEntity skill);

// Copies every file below `source` into `target`, making folders as needed and
// overwriting files of the same name; other files in `target` stay. Blocking.
void copyFolderFiles(const QString &source, const QString &target);

// Copies a skill folder of this device into `target` off the UI thread; a
// source that already is the target stays as it is. Throws with the reason.
QCoro::Task<void> copyIntoSkillsFolder(QString source, QString target);

// Other devices and this device's agents look for a folder skill under its
// name in the skills folder: a folder picked elsewhere on this device is
// copied there. Nothing happens without a skills folder or for a path that is
// not a folder here. Throws with the reason, also for a name that cannot name
// a folder there.
QCoro::Task<void> bringIntoSkillsFolder(QString skillsDir, QString name, QString folderPath);

// While connected, has every other online device fetch the skill's folder
// from this device's skills folder now. Failures are logged, never thrown.
QCoro::Task<void> pushFolderToDevices(QString skillId, QString folderName);

} // namespace tavrio::folder_skill_distribution
