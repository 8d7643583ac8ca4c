/*
 * Gathers the texts of the file cards. Being inline, each constant is one object shared by the
 * translation units that include this header. FileMessageCardState throws the first five as errors
 * when a download cannot start or its result is absent, and they then become the state's error
 * message.
 */
#pragma once

#include <QString>

namespace tavrio::file_card_text {

inline const QString kNotConnected = QStringLiteral("设备未连接，请检查网络");
inline const QString kNoSourceDevice = QStringLiteral("文件来源设备 ID 为空，无法下载。请重新发送文件。");
inline const QString kNoSourcePath = QStringLiteral("源文件路径为空");
inline const QString kNoCachePath = QStringLiteral("构建本地缓存路径失败");
// Ends in a colon and a space because the path that was not found is appended.
inline const QString kMissingAfterDownload = QStringLiteral("下载完成但文件不存在: ");
inline const QString kFailedNoText = QStringLiteral("下载失败，点按重试");
inline const QString kTapToDownload = QStringLiteral("点按从远程下载");
inline const QString kLocalFile = QStringLiteral("本地文件");
inline const QString kDownloaded = QStringLiteral("下载完成");
inline const QString kDownloadRemote = QStringLiteral("从远程下载");
inline const QString kRetry = QStringLiteral("重试");
inline const QString kRedownload = QStringLiteral("重新下载");
inline const QString kImageFailed = QStringLiteral("图片加载失败");
inline const QString kLoadingImage = QStringLiteral("加载图片中... ");
inline const QString kLoadingAudio = QStringLiteral("加载音频中... ");
inline const QString kLoadingVideo = QStringLiteral("加载视频中... ");
inline const QString kViewLarge = QStringLiteral("查看大图");
inline const QString kMoreActions = QStringLiteral("更多操作");

} // namespace tavrio::file_card_text
