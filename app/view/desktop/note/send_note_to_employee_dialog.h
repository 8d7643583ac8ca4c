#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

namespace tavrio {

// "发送到AI员工": sends the text of one note to an online AI employee's session.
class SendNoteToEmployeeDialog final : public QWidget
{
    Q_OBJECT

public:
    // Opens the dialog for the note in the desktop dialog host over parent, without waiting.
    static void open(QWidget *parent, const cloud_client::ZoltNote &note);
};

} // namespace tavrio
