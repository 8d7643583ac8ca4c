#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The log viewer's clear confirmation: "确认清空" with "取消" (no) and
// "确认清空" (yes); dismissed, none.
namespace mobile_log_clear_dialog {

DesktopDialogHost *create(QWidget *context);
QCoro::Task<std::optional<bool>> ask(QWidget *context);

} // namespace mobile_log_clear_dialog

} // namespace tavrio
