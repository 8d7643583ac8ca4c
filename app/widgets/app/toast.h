#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace tavrio {

// A short message over the bottom of the window, gone after a while.
class Toast final
{
public:
    static constexpr int kShowMs = 2500;
    static void show(QWidget *context, const QString &message);
    // The text of the last toast shown, for tests.
    static QString lastMessage();
};

// Tells of every toast as it shows, for tests that follow what the pages say:
// the log names no toast's words, which may be a person's (a note's title).
class ToastEvents final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToastEvents)

public:
    static ToastEvents &instance();

Q_SIGNALS:
    void shown(const QString &message);

private:
    ToastEvents() = default;
};

} // namespace tavrio
