/*
 * Holds fixed Chinese wording as shared inline constants: two short texts for sending and
 * stopping, and five log-style lines for the stages of handing a message to onSend.
 */
#pragma once

#include <QString>

namespace tavrio::chat_input_texts {

inline const QString send = QStringLiteral("发送");
inline const QString stop = QStringLiteral("停止生成");
inline const QString emptyWarning = QStringLiteral("[文件发送] ChatInputEditor: 内容为空且无附件，不触发发送");
inline const QString preparing = QStringLiteral("[文件发送] ChatInputEditor: 准备调用 onSend");
inline const QString calling = QStringLiteral("[文件发送] ChatInputEditor: 开始调用 onSend");
inline const QString called = QStringLiteral("[文件发送] ChatInputEditor: onSend 调用完成");
inline const QString failed = QStringLiteral("[文件发送] ChatInputEditor: onSend 失败，已放回输入内容");

} // namespace tavrio::chat_input_texts
