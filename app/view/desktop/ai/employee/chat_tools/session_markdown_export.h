#pragma once

#include "app/service/ai/chat_message.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QString>

class QWidget;

namespace tavrio {

// A chat as a Markdown document: "# name", then one section per message that
// carries text, a tool call or result, an error or a permission request. An
// empty name stands for a chat without an employee ("对话").
QString sessionMarkdown(const QString &employeeName, const QList<ChatMessage> &messages);
// name_<ms since epoch>.md, with the characters file systems refuse and blanks
// turned into underscores.
QString sessionExportFileName(const QString &employeeName, const QDateTime &now);
// yyyy-MM-dd HH:mm:ss of the time's own fields, no zone conversion.
QString formatExportTime(const QDateTime &time);

// Asks for a .md path and writes the document there; every outcome is a toast
// ("没有可导出的内容", "导出成功: …", "导出失败: …"), a cancel is silent.
QCoro::Task<void> exportSessionToFile(QWidget *parent, QString employeeName, QList<ChatMessage> messages);

} // namespace tavrio
