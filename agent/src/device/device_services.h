#pragma once

#include <QString>

namespace agent {

class DatabaseManager;
class EmployeeManagerImpl;
class GlobalSkillManagerImpl;
class MessageStoreServiceImpl;
class ProjectManagerImpl;
class SessionManagerImpl;
class SkillManagerImpl;

// The storage and record services of one device id. The device's context looks
// them up once and hands them to each manager it builds, so the managers never
// look each other up.
struct DeviceServices
{
    QString deviceId;
    DatabaseManager &database;
    EmployeeManagerImpl &employees;
    SessionManagerImpl &sessions;
    SkillManagerImpl &skills;
    GlobalSkillManagerImpl &globalSkills;
    ProjectManagerImpl &projects;
    MessageStoreServiceImpl &messages;

    static DeviceServices of(const QString &deviceId);
};

} // namespace agent
