#pragma once

#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

struct EditTheme;

// The text and selection a count field holds.
struct CounterValue
{
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    bool operator==(const CounterValue &) const = default;
};

// Keeps a count field to at most as many digits as its largest count has;
// an emptied field becomes a selected "1" so typing replaces it.
class CounterTextInputFormatter final
{
public:
    explicit CounterTextInputFormatter(qint64 max) : max(max) {}
    qint64 max;
    const QRegularExpression &regExp() const;
    CounterValue formatEditUpdate(const CounterValue &oldValue, const CounterValue &newValue) const;
    // Runs every user edit of the field through the formatter.
    void attach(QLineEdit *field) const;
    // Sets an attached field's text from the program.
    static void setText(QLineEdit *field, const QString &text);

private:
    mutable std::optional<QRegularExpression> _regExp;
};

// The table toolbar's size picker: a 10 × 10 grid of squares (pointing at
// one shows its size, tapping it picks it) over two count fields with a
// confirm button while one of them has the focus.
class TableAdjustGridWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableAdjustGridWidget)

public:
    using OnSelected = std::function<void(qint64 rows, qint64 columns)>;
    TableAdjustGridWidget(qint64 colCount, qint64 rowCount, qint64 gridRowCount, qint64 gridColCount,
                          OnSelected onSelected, QWidget *parent = nullptr);
    ~TableAdjustGridWidget() override;

    static constexpr int fieldRowHeight = 48;
    static constexpr int gridPadding = 8;
    static constexpr int squareGap = 2;

    qint64 hoverIndex() const { return _hoverIndex; }
    QLineEdit *rowField() const { return _rowField; }
    QLineEdit *colField() const { return _colField; }
    QPushButton *confirmButton() const { return _confirm; }
    // The square of grid index i, in widget coordinates.
    QRectF squareRect(qint64 index) const;
    // Shown under the fields after a count above the table bounds was cut.
    QLabel *messageLabel() const { return _message; }
    void confirm();
    void updateState();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF gridRect() const;
    qint64 indexAt(const QPointF &point) const;
    void hover(qint64 index);
    void select(qint64 rows, qint64 columns);

    qint64 _colCount;
    qint64 _rowCount;
    qint64 _gridRowCount;
    qint64 _gridColCount;
    OnSelected _onSelected;
    qint64 _hoverIndex = -1;
    CounterTextInputFormatter _rowFormatter{1000};
    CounterTextInputFormatter _colFormatter{200};
    QLineEdit *_rowField;
    QLineEdit *_colField;
    QLabel *_times;
    QPushButton *_confirm;
    QLabel *_message;
};

} // namespace editor
