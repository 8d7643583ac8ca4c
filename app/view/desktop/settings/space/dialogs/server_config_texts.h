/*
 * Holds the Chinese wording of the server configuration dialog as shared constants, grouped from
 * choosing a server kind, through its card, the connection test and the key, to saving and the
 * follow-up work. The step indicator paints kStepServer and kStepKey and also uses them as its
 * accessible name. The inline keyword gives the including translation units one common object per
 * text, and QStringLiteral lays the UTF-16 data down at compile time. Wordings that end in a colon
 * and a space leave room for a detail after them.
 */
#pragma once

#include <QString>

namespace tavrio::server_config_texts {

inline const QString kTitle = QStringLiteral("服务器配置");
inline const QString kMissing = QStringLiteral("空间不存在");
inline const QString kLoadFailed = QStringLiteral("加载空间详情失败: ");
// The step indicator centres this label and kStepKey in boxes 120 px wide, so a longer wording has
// to fit that width at a 13 px font.
inline const QString kStepServer = QStringLiteral("服务器");
inline const QString kStepKey = QStringLiteral("密钥");

inline const QString kSelectorTitle = QStringLiteral("同步服务器");
inline const QString kSelectorHint = QStringLiteral("选择数据同步方式");
inline const QString kSelectorReadOnly = QStringLiteral("当前空间已配置同步服务器");

inline const QString kOfficialCard = QStringLiteral("官方同步服务");
inline const QString kStatusLabel = QStringLiteral("状态");
inline const QString kOfficialEnabled = QStringLiteral("已启用官方同步");
inline const QString kCurrentAccount = QStringLiteral("当前账号");
inline const QString kUnknown = QStringLiteral("未知");
inline const QString kOfficialNeedsLogin = QStringLiteral("官方同步服务需要先登录账号");

inline const QString kPrivateCard = QStringLiteral("私有化部署");
inline const QString kServerAddress = QStringLiteral("服务器地址");
inline const QString kPrivateHint = QStringLiteral("https://your-server.example.com");
inline const QString kEmail = QStringLiteral("邮箱地址");
inline const QString kEmailHint = QStringLiteral("请输入邮箱地址");
inline const QString kPassword = QStringLiteral("密码");
inline const QString kPasswordHint = QStringLiteral("请输入密码");

inline const QString kS3Card = QStringLiteral("S3 同步");
inline const QString kStorageKind = QStringLiteral("存储类型");
inline const QString kS3Segment = QStringLiteral("S3/OSS/COS");
inline const QString kMinioSegment = QStringLiteral("MinIO");
inline const QString kEndpoint = QStringLiteral("Endpoint");
inline const QString kEndpointHint = QStringLiteral("s3.amazonaws.com");
inline const QString kAccessKey = QStringLiteral("Access Key ID");
inline const QString kAccessKeyHint = QStringLiteral("请输入Access Key ID");
inline const QString kSecretKey = QStringLiteral("Secret Access Key");
inline const QString kSecretKeyHint = QStringLiteral("请输入Secret Access Key");
inline const QString kBucket = QStringLiteral("Bucket名称");
inline const QString kBucketHint = QStringLiteral("请输入Bucket名称");
// Two labels exist for the region: this one tells the user that the field may stay empty, while
// kRegionRow is the plain name.
inline const QString kRegion = QStringLiteral("Region (可选)");
inline const QString kRegionRow = QStringLiteral("Region");
inline const QString kRegionHint = QStringLiteral("us-east-1");

inline const QString kWebdavCard = QStringLiteral("WebDAV 同步");
inline const QString kWebdavHint = QStringLiteral("https://dav.example.com/webdav");
inline const QString kUsername = QStringLiteral("用户名");
inline const QString kUsernameHint = QStringLiteral("请输入用户名");

inline const QString kTestTitle = QStringLiteral("服务器连接测试");
inline const QString kTestButton = QStringLiteral("测试连接");

inline const QString kKeyTitle = QStringLiteral("配置密钥");
inline const QString kKeySubtitle = QStringLiteral("配置空间加密密钥（可选）");
inline const QString kKeyType = QStringLiteral("密钥类型");
inline const QString kPublic = QStringLiteral("公开");
inline const QString kPrivate = QStringLiteral("非公开");
// The asterisk is part of the label and marks a required field. It concerns a 非公开 key, since
// kPublicInfo says that public mode needs no key at all.
inline const QString kKeyId = QStringLiteral("密钥标识 *");
inline const QString kKeyIdHint = QStringLiteral("请输入密钥标识");
inline const QString kKey = QStringLiteral("密钥 *");
inline const QString kKeyHint = QStringLiteral("请输入密钥或点击下方按钮生成");
inline const QString kShowKey = QStringLiteral("显示密钥");
inline const QString kHideKey = QStringLiteral("隐藏密钥");
inline const QString kGenerateKey = QStringLiteral("自动生成密钥");
inline const QString kImportKey = QStringLiteral("导入密钥");
inline const QString kPublicInfo = QStringLiteral("公开模式无需配置密钥，可直接保存");

inline const QString kClose = QStringLiteral("关闭");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kNext = QStringLiteral("下一步");
inline const QString kPrevious = QStringLiteral("上一步");
inline const QString kSave = QStringLiteral("保存配置");
inline const QString kCopied = QStringLiteral("已复制: ");

// Messages for work not finished yet: the server form has to be complete, the connection test
// passed and the key set up before the configuration can be saved.
inline const QString kNeedServerForm = QStringLiteral("请先完成服务器配置");
inline const QString kTesting = QStringLiteral("正在测试连接...");
inline const QString kIncomplete = QStringLiteral("请填写完整配置信息");
inline const QString kNeedTest = QStringLiteral("请先通过连接测试");
inline const QString kNeedKey = QStringLiteral("请完成密钥配置");
// Says that the configuration itself was not stored; the kFollowUp texts cover failures that come
// after a successful save.
inline const QString kSaveFailed = QStringLiteral("保存配置失败: ");
inline const QString kSaved = QStringLiteral("配置保存成功");
inline const QString kFollowUpFailed = QStringLiteral("操作失败: ");
// From here to kFollowUpLater the configuration is already stored and packing or creating the sync
// task has failed, so the wording must not suggest that saving has to be repeated.
inline const QString kFollowUpTitle = QStringLiteral("配置已保存");
inline const QString kFollowUpText = QStringLiteral("配置已保存成功，但数据打包或同步任务创建失败：");
inline const QString kFollowUpLater = QStringLiteral("您可以稍后在同步面板手动同步数据。");
inline const QString kStay = QStringLiteral("留在当前页面");
inline const QString kBusy = QStringLiteral("正在保存配置...");

// The leading sign belongs to the text and carries the outcome: a tick for done, an information
// sign for a neutral note, a warning sign for a failure. Keep the sign in step with the wording
// when editing.
inline const QString kPacked = QStringLiteral("✅ 数据打包成功");
inline const QString kNothingPacked = QStringLiteral("ℹ️ 没有数据需要打包");
inline const QString kUploadTask = QStringLiteral("✅ 已创建数据上传任务: ");
inline const QString kTimerStarted = QStringLiteral("ℹ️ 已启动同步定时器");
inline const QString kClientStarted = QStringLiteral("✅ 已启动 zoltbak 消息定时器");
inline const QString kClientFailed = QStringLiteral("⚠️ zoltbak 客户端初始化失败");

// Passwords and secrets read back: eight bullets whatever their length.
inline const QString kMask = QStringLiteral("••••••••");

} // namespace tavrio::server_config_texts
