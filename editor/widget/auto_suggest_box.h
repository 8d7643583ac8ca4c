#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace editor {

// The suggestions offered for a field's text: all for an empty text, else
// those containing it (case-sensitive), in item order.
QStringList filterSuggestions(const QStringList &items, const QString &text);

// A small text field with a drop-down list of suggestions that narrows
// while the user types. The list lives in the window above the field.
class AutoSuggestBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int boxWidth = 110;
    static constexpr int itemHeight = 38;
    static constexpr int maxListHeight = 400;

    AutoSuggestBox(QStringList items, std::function<void(const QString &)> onChange,
                   std::optional<QString> initial = std::nullopt, QWidget *parent = nullptr);
    ~AutoSuggestBox() override;

    QStringList filteredItems() const;
    QLineEdit *field() const { return _field; }
    // The drop-down, or null before it was first shown.
    QListWidget *list() const { return _list; }
    // Shown at the right end while the box is active; a tap opens the list.
    QToolButton *arrow() const { return _arrow; }
    bool isListShown() const;
    void showList();
    void hideList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void choose(const QString &value);
    void updateLook();

    QStringList _items;
    std::function<void(const QString &)> _onChange;
    QLineEdit *_field = nullptr;
    QListWidget *_list = nullptr;
    QToolButton *_arrow = nullptr;
};

} // namespace editor
