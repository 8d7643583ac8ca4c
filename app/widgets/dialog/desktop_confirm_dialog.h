#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;

namespace tavrio {

class DesktopDialogHost;

// A yes/no question: true for the confirm button, false for the cancel
// button, none when closed otherwise. Callers act only on true.
class DesktopConfirmDialog : public DesktopDialogFrame
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString message;
        QString confirmText;
        QString cancelText = QStringLiteral("取消");
        bool danger = false;
        QString icon;
        int width = 380;
        // Both answers as text buttons, for questions whose confirm is not
        // to be pressed by default look.
        bool plain = false;
    };

    explicit DesktopConfirmDialog(Options options, QWidget *parent = nullptr,
                                  std::optional<DesktopDialogStyle> style = std::nullopt);

    QPushButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }

    // Builds the host the question is shown in; `show` opens it.
    static DesktopDialogHost *createHost(QWidget *context, Options options);
    static QCoro::Task<std::optional<bool>> show(QWidget *context, QString title, QString message, QString confirmText,
                                                 QString cancelText = QStringLiteral("取消"), bool danger = false,
                                                 QString icon = {});
    static QCoro::Task<std::optional<bool>> show(QWidget *context, Options options);

Q_SIGNALS:
    void answered(bool confirmed);

private:
    struct Parts
    {
        QWidget *message;
        QPushButton *cancel;
        QPushButton *confirm;
    };
    static Parts makeParts(const Options &options, const DesktopDialogStyle &style);
    DesktopConfirmDialog(const Options &options, Parts parts, QWidget *parent, const DesktopDialogStyle &style);

    void restyled() override;

    QWidget *_message;
    QPushButton *_confirm;
    QPushButton *_cancel;
};

} // namespace tavrio
