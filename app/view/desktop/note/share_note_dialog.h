#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

namespace tavrio {

// "分享笔记": publishes one note as a share with a link, an access password
// and a QR code of the link.
class ShareNoteDialog final : public QWidget
{
    Q_OBJECT

public:
    // Opens the dialog for the note in the desktop dialog host over parent, without waiting.
    static void open(QWidget *parent, const cloud_client::ZoltNote &note);
};

} // namespace tavrio
