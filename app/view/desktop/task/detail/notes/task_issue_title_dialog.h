#pragma once

#include "cloud_client/src/protocol/entity_records.h"

class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;
class TaskNodeIssueController;

// "编辑问题": one field with the question; a blank text keeps the dialog open.
class TaskIssueTitleDialog final
{
public:
    static DesktopDialogHost *open(QWidget *context, TaskNodeIssueController *controller,
                                   const cloud_client::ZoltTaskNodeIssue &issue);
    static QLineEdit *field(DesktopDialogHost *host);
};

} // namespace tavrio
