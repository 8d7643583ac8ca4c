#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;

namespace tavrio {

class DesktopDialogHost;

// A confirmation of the employee pages: title, text, "取消" and a confirming
// button in the error colour; as a centred dialog or as a bottom sheet with
// a warning sign.
class MobileEmployeeConfirm final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString text;
        QString confirm;
        bool sheet = false;
    };

    explicit MobileEmployeeConfirm(Options options, QWidget *parent = nullptr);

    QAbstractButton *cancelButton() const { return _cancel; }
    QAbstractButton *confirmButton() const { return _confirm; }

    // Ends with true on the confirming button, with none otherwise.
    static DesktopDialogHost *createHost(QWidget *context, Options options);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
    QAbstractButton *_cancel;
    QAbstractButton *_confirm;
};

} // namespace tavrio
