#pragma once

#include <QString>

namespace tavrio::import_texts {

// The wizard.
inline const QString kPageTitle = QStringLiteral("导入数据");
inline const QString kIntroText = QStringLiteral("从多种来源导入您的笔记数据");
inline const QString kLocalData = QStringLiteral("本地数据");
inline const QString kOtherSpaces = QStringLiteral("其它空间");
inline const QString kServerAccounts = QStringLiteral("服务器账户");
inline const QString kSpaceData = QStringLiteral("空间数据");
inline const QString kNothingSelected = QStringLiteral("请选择要导入的数据源");
inline const QString kStartFailed = QStringLiteral("启动导入失败: ");
inline const QString kLoadLocalFailed = QStringLiteral("加载本地数据失败: ");
inline const QString kLoadSpacesFailed = QStringLiteral("加载空间数据失败: ");
inline const QString kLoadAccountsFailed = QStringLiteral("加载账户失败: ");
inline const QString kBack = QStringLiteral("上一步");
inline const QString kNext = QStringLiteral("下一步");
inline const QString kBegin = QStringLiteral("开始");
inline const QString kStartImport = QStringLiteral("开始导入");
inline const QString kAddAccount = QStringLiteral("添加账户");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kConfirmDeleteTitle = QStringLiteral("确认删除");
inline const QString kConfirmDeleteText = QStringLiteral("确定要删除该账户吗？");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirmTitle = QStringLiteral("确认导入");
inline const QString kConfirmText = QStringLiteral("请确认以下数据源将被导入");
inline const QString kNoneSelectedTitle = QStringLiteral("未选择任何数据源");
inline const QString kNoneSelectedText = QStringLiteral("请返回上一步选择数据源");
inline const QString kSelectedSources = QStringLiteral("已选择的数据源");
inline const QString kKeepOpen = QStringLiteral("导入过程中请勿关闭应用");

// The account dialog.
inline const QString kAddAccountTitle = QStringLiteral("添加服务器账户");
inline const QString kEditAccountTitle = QStringLiteral("编辑服务器账户");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kServiceType = QStringLiteral("服务类型");
inline const QString kOfficial = QStringLiteral("官方服务");
inline const QString kOfficialText = QStringLiteral("使用官方服务器");
inline const QString kPrivate = QStringLiteral("私有服务");
inline const QString kPrivateText = QStringLiteral("自建或私有部署");
inline const QString kServerAddress = QStringLiteral("服务器地址");
inline const QString kAccountName = QStringLiteral("账户名");
inline const QString kPassword = QStringLiteral("密码");
inline const QString kEnterServer = QStringLiteral("请输入服务器地址");
inline const QString kEnterAccount = QStringLiteral("请输入账户名");
inline const QString kEnterPassword = QStringLiteral("请输入密码");
inline const QString kAccountAdded = QStringLiteral("账户已添加");
inline const QString kAccountUpdated = QStringLiteral("账户已更新");
inline const QString kSaveFailed = QStringLiteral("保存失败: ");
inline const QString kShowPassword = QStringLiteral("显示密码");
inline const QString kHidePassword = QStringLiteral("隐藏密码");

// The progress page.
inline const QString kProgressTitle = QStringLiteral("导入进度");
inline const QString kDataImport = QStringLiteral("数据导入");
inline const QString kStatistics = QStringLiteral("统计信息");
inline const QString kImported = QStringLiteral("已导入");
inline const QString kFailed = QStringLiteral("失败");
inline const QString kRemaining = QStringLiteral("剩余");
inline const QString kImportLog = QStringLiteral("导入日志");
inline const QString kNoLogs = QStringLiteral("暂无日志");
inline const QString kFinish = QStringLiteral("完成");
inline const QString kImportFailedToast = QStringLiteral("导入失败");
inline const QString kCancelledToast = QStringLiteral("已取消导入");
inline const QString kShowLogs = QStringLiteral("展开日志");
inline const QString kHideLogs = QStringLiteral("收起日志");

} // namespace tavrio::import_texts
