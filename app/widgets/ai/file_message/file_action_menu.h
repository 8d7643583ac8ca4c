#pragma once

#include "app/widgets/ai/file_message/file_action.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QWidget>

#include <optional>

namespace tavrio {

// One row of the file action menu: glyph and label, 34 high.
class FileActionMenuItem final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    FileActionMenuItem(FileAction action, QWidget *parent = nullptr);
    FileAction action() const { return _action; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FileAction _action;
    bool _hovered = false;
};

// The menu's surface: the actions of a file kind, a divider between groups.
class FileActionMenuPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 200;
    static constexpr int kShadow = 8;

    explicit FileActionMenuPanel(const QString &fileType, QWidget *parent = nullptr);
    QList<FileActionMenuItem *> items() const { return _items; }
    int dividerCount() const { return _dividers; }

Q_SIGNALS:
    void chosen(tavrio::FileAction action);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<FileActionMenuItem *> _items;
    int _dividers = 0;
};

class FileActionMenu final
{
public:
    // The chosen action, or none when the menu is dismissed. It opens at the
    // overlay's top-left corner.
    static QCoro::Task<std::optional<FileAction>> show(QWidget *context, QString fileType);
};

} // namespace tavrio
