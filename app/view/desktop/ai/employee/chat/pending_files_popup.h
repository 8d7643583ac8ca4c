#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class ChatViewController;
class PendingFilesPanel;

// The pending-files panel over the whole window, above the send-file chip. A
// press beside the panel closes it; it reads the chat's list on every rebuild.
class PendingFilesPopup final : public QWidget
{
    Q_OBJECT

public:
    using PickFiles = std::function<QCoro::Task<QStringList>(QWidget *context)>;

    static PendingFilesPopup *show(QWidget *chip, ChatViewController *chat, PickFiles pick);

    void rebuild();
    // Hides at once; the object goes on the next turn.
    void dismiss();
    PendingFilesPanel *panel() const { return _panel; }
    QRect panelGeometry() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab goes round the popup, not on into the chat below it.
    bool focusNextPrevChild(bool next) override;

private:
    PendingFilesPopup(QWidget *chip, ChatViewController *chat, PickFiles pick, QWidget *window);
    void place();
    QCoro::Task<void> addFiles();

    QPointer<QWidget> _chip;
    QPointer<ChatViewController> _chat;
    PickFiles _pick;
    QPoint _chipTopLeft;
    PendingFilesPanel *_panel = nullptr;
};

} // namespace tavrio
