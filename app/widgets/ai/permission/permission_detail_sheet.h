#pragma once

#include "app/service/ai/chat_message.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class BottomSheetHost;

// Everything a permission request message carries, whole and selectable, on
// a draggable bottom sheet; it only shows, the card decides.
class PermissionDetailSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kShare = 0.65;
    static constexpr double kMinShare = 0.4;
    static constexpr double kMaxShare = 0.95;
    static constexpr int kValueLimit = 60;
    static constexpr int kJsonMaxHeight = 250;

    explicit PermissionDetailSheet(ChatMessage message, QWidget *parent = nullptr);

    // Opens the sheet over `context`; completes when it closes.
    static QCoro::Task<void> show(QWidget *context, ChatMessage message);
    static BottomSheetHost *createHost(QWidget *context, const ChatMessage &message);

    static QString _getPermissionTypeLabel(const QString &permissionType);
    static QString _getPermissionTypeIcon(const QString &permissionType);
    // "null" for an absent value, indented JSON for maps and lists, cut after 60 characters.
    static QString _formatValue(const std::optional<base::Json> &value);
    // The arguments as JSON indented by two blanks.
    static QString fullJson(const base::Json &args);

Q_SIGNALS:
    void closeRequested();
    void handleDragged(int dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *_buildHeader();
    QWidget *_buildDescriptionSection();
    QWidget *_buildFunctionInfoSection();
    QWidget *_buildCommandSection();
    QWidget *_buildFilePathSection();
    QWidget *_buildGitOperationSection();
    QWidget *_buildArgumentsSection();
    QWidget *_buildInfoRow(const QString &icon, const QString &label, const QString &value, QWidget *parent);
    QWidget *_buildCopyButton(const QString &text, QWidget *parent);

    ChatMessage _message;
    QString _functionName;
    QString _permissionTypeStr;
    base::Json _args;
    QWidget *_header = nullptr;
    std::optional<int> _dragY;
};

} // namespace tavrio
