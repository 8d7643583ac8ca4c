#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QLabel>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tavrio {

class DesktopDialogHost;

// A status's label on its tinted pill; not tappable.
class StatusBadge final : public QLabel
{
public:
    explicit StatusBadge(const QString &status, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _background;
};

// A status's glyph, turning once every 2 s while the status is "in_progress".
class StatusIcon final : public QAbstractButton
{
    Q_OBJECT

public:
    StatusIcon(const QString &status, int size, std::function<void()> onTap = {}, QWidget *parent = nullptr);
    bool isSpinning() const { return _spin != nullptr; }
    // Turning only while shown.
    bool isTurning() const;
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString _status;
    int _size;
    QVariantAnimation *_spin = nullptr;
};

// The status picker sheet: one row per status, the current one marked.
class StatusPickerSheet final : public QWidget
{
    Q_OBJECT

public:
    StatusPickerSheet(const QString &current, const QString &title, QWidget *parent = nullptr);

Q_SIGNALS:
    void picked(const QString &status);

protected:
    void paintEvent(QPaintEvent *event) override;
};

DesktopDialogHost *createStatusPickerHost(QWidget *context, const QString &current, const QString &title);
// The chosen status, or none when the sheet was dismissed.
QCoro::Task<std::optional<QString>> showStatusPicker(QWidget *context, QString current, QString title);

} // namespace tavrio
