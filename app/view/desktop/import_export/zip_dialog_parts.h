#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QWidget>

#include <functional>

class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogFrame;

// The run's circle: the fraction as an arc and as "95%" in its middle.
class ZipProgressCircle final : public QWidget
{
    Q_OBJECT

public:
    ZipProgressCircle(int diameter, double value, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _diameter;
    double _value;
};

// The outcome's mark: a check or a cross on a tile tinted in the state colour.
class ZipResultMark final : public QWidget
{
    Q_OBJECT

public:
    ZipResultMark(bool success, QColor colour, bool round, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _success;
    QColor _colour;
    bool _round;
};

// The import's three numbered dots joined by connectors; done dots show a check.
class ZipStepIndicator final : public QWidget
{
    Q_OBJECT

public:
    ZipStepIndicator(QStringList labels, int current, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {int(_labels.size()) * 92 + 40, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _labels;
    int _current;
};

// A tinted panel with an optional glyph and title above its lines.
// The entries a run left out, each with why, in a panel that scrolls when long.
QWidget *zipSkippedPanel(const QString &title, const QStringList &lines);
QWidget *zipPanel(const QString &glyph, const QString &title, const QStringList &lines, const QColor &tint);
// A dialog button named by its text.
QPushButton *zipButton(const QString &text, bool primary, bool danger = false);
void clearZipLayout(QLayout *layout);
// The running page: the circle, the step's message and the cancel button, returned for its action.
QPushButton *addZipProgress(QVBoxLayout *column, int diameter, double progress, const QString &message,
                            const QString &cancelText);
// The outcome's mark and its message in the state colour, the label returned for more settings.
QLabel *addZipOutcome(QVBoxLayout *column, bool success, const QColor &state, bool round, const QString &message,
                      QFont::Weight weight);

// The zip dialog's frame filling `owner`: scrolling `body` over the `actions` row, its
// close button named "关闭" with `closeTip`, `onClose` run instead of closing.
DesktopDialogFrame *zipDialogFrame(QWidget *owner, QWidget *body, QWidget *actions, const QString &title,
                                   const QString &icon, QSize size, const QString &closeTip,
                                   std::function<void()> onClose);

// Sends Escape to `onEscape` instead of the dialog's own closing.
class ZipEscapeFilter final : public QObject
{
public:
    ZipEscapeFilter(std::function<void()> onEscape, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> _onEscape;
};

} // namespace tavrio
