#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace doc_import {

// The imports' pickers, through the app's file-dialog service.
QCoro::Task<QStringList> pickMarkdownFiles(QWidget *parent);
QCoro::Task<std::optional<QString>> pickImportFolder(QWidget *parent, QString title = QStringLiteral("选择文件夹"));

} // namespace doc_import
