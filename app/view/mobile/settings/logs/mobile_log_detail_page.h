#pragma once

#include "local_store/src/models/system_log.h"

#include <QWidget>

class QPlainTextEdit;
class QTextBrowser;

namespace tavrio {

class MobileTopBar;

// One log row in full: level, time and module, the whole message and, when
// there is one, the stack trace, both selectable.
class MobileLogDetailPage final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileLogDetailPage(local_store::SystemLog row, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    QWidget *messageText() const { return _message; }
    QWidget *stackText() const { return _stack; }
    QWidget *moduleEntry() const { return _module; }

private:
    local_store::SystemLog _row;
    MobileTopBar *_bar = nullptr;
    QWidget *_message = nullptr;
    QWidget *_stack = nullptr;
    QWidget *_module = nullptr;
};

} // namespace tavrio
