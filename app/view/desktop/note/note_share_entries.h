#pragma once

#include "cloud_client/src/protocol/note_records.h"

class QWidget;

namespace tavrio {

// The share and send-to-employee dialogs a note's menu opens.
void openShareDialog(QWidget *parent, const cloud_client::ZoltNote &note);
void openSendToEmployeeDialog(QWidget *parent, const cloud_client::ZoltNote &note);

} // namespace tavrio
