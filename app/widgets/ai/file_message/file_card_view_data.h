#pragma once

#include "app/widgets/ai/file_message/file_card_snapshot.h"
#include "app/widgets/ai/file_message/file_message_kind.h"

#include <QString>

#include <optional>

namespace tavrio {

// What the card's parts show: the file and where its download stands.
struct FileCardViewData
{
    QString fileName;
    qint64 fileSize = 0;
    FileMessageType type = FileMessageType::other;
    bool isLocalFile = false;
    FileDownloadState state = FileDownloadState::idle;
    double progress = 0;
    std::optional<QString> errorMessage;
    std::optional<QString> localPath;

    bool hasLocalFile() const { return state == FileDownloadState::completed && localPath && !localPath->isEmpty(); }
};

} // namespace tavrio
