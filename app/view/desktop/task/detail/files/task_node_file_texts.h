/*
 * Holds the fixed Chinese texts of the files pane, its dialogs and its messages as inline
 * constants, so every source file including them shares one instance of each. Texts with a
 * variable part are split into a prefix and, where needed, a suffix; the spaces at their edges
 * belong to the text, as the caller adds none.
 */
#pragma once

#include <QString>

namespace tavrio::task_node_file_text {

inline const QString kPane = QStringLiteral("文件");
inline const QString kUpload = QStringLiteral("上传文件");
// A label, unlike the controller's constant of the same name, which is a tab index.
inline const QString kCurrentTab = QStringLiteral("当前");
inline const QString kAllTab = QStringLiteral("全部");
inline const QString kFileList = QStringLiteral("文件列表");
// For an upload that ran through without attaching a file; one stopped by an exception uses
// kUploadFailedPrefix and the error text.
inline const QString kUploadFailed = QStringLiteral("上传失败!");
// An upload with no item open: files belong to an item.
inline const QString kPickItemFirst = QStringLiteral("请先选择一个任务项");
inline const QString kUploadFailedPrefix = QStringLiteral("上传失败: ");
inline const QString kUploadDone = QStringLiteral("上传完成");
inline const QString kUploadedPrefix = QStringLiteral("已上传 ");
inline const QString kUploadedSuffix = QStringLiteral(" 个文件");
// Neither a local file nor a remote record was found.
inline const QString kDownloadFailed = QStringLiteral("下载失败!");
inline const QString kDownloadFailedPrefix = QStringLiteral("下载失败: ");
inline const QString kDownloadDone = QStringLiteral("下载完成");
inline const QString kPickTitle = QStringLiteral("选择文件");
inline const QString kSaveTitle = QStringLiteral("保存文件");
inline const QString kRenameTitle = QStringLiteral("重命名文件");
inline const QString kRenameHint = QStringLiteral("输入新文件名");
inline const QString kRenamed = QStringLiteral("文件已重命名");
inline const QString kDeleteTitle = QStringLiteral("确认删除");
// The caller puts quotes around the file name between these two parts.
inline const QString kDeletePrefix = QStringLiteral("确定要删除文件 ");
inline const QString kDeleteSuffix = QStringLiteral(" 吗？");
inline const QString kDeleted = QStringLiteral("文件已删除");
// A choice made on a file another writer deleted meanwhile.
inline const QString kGone = QStringLiteral("该文件已被删除");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kDownload = QStringLiteral("下载");
inline const QString kRename = QStringLiteral("重命名");
inline const QString kMore = QStringLiteral("更多操作");

} // namespace tavrio::task_node_file_text
