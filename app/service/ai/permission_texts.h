#pragma once

#include <QString>

namespace tavrio::permission_texts {

// Why a call was refused, as the chat shows it; one reason per rule store.
inline const QString employeeRefused = QStringLiteral("该权限在员工配置中已被禁用或拒绝");
inline const QString projectRefused = QStringLiteral("该权限在项目配置中已被禁用或拒绝");
inline const QString globalRefused = QStringLiteral("该权限在全局配置中已被禁用或拒绝");
inline const QString sessionRefused = QStringLiteral("该权限在当前会话中已被拒绝");
inline const QString keysFolderRefused = QStringLiteral("不允许访问密钥目录");
inline const QString stoppedByUser = QStringLiteral("用户停止生成");

} // namespace tavrio::permission_texts
