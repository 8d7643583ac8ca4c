#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace editor {

// A dialog over the whole window behind a black barrier at 54 % opacity; a
// press on the barrier does not close it, and input behind it is blocked.
class MobileDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileDialog)

public:
    explicit MobileDialog(QWidget *window);
    ~MobileDialog() override;

    QWidget *content() const { return _content; }
    // Centred over the barrier at its preferred size.
    void setContent(QWidget *content);
    // Closes the dialog with a result (none for a cancel).
    void done(std::optional<QVariant> result = {});
    static constexpr double barrierOpacity = 0.54;

signals:
    void finished(std::optional<QVariant> result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> _content;
    bool _closed = false;
};

// Opens the dialog over `context`'s window with the built content.
MobileDialog *openMobileDialog(QWidget *context, const std::function<QWidget *(MobileDialog &dialog)> &builder);
// The same, completing with the result once the dialog closes.
QCoro::Task<std::optional<QVariant>> showMobileDialog(QWidget *context,
                                                      std::function<QWidget *(MobileDialog &dialog)> builder);

// A turning progress ring for work under a dialog.
class ProgressSpinner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressSpinner)

public:
    explicit ProgressSpinner(QWidget *parent = nullptr);
    ~ProgressSpinner() override;
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int _angle = 0;
    int _timer = 0;
};

} // namespace editor
