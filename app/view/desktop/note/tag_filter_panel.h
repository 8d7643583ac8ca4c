#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QLineEdit;
class QVBoxLayout;
class QLabel;

namespace tavrio {

// The note list's tag filter: tick tags in a working set, then "应用" hands
// it back, "清空" an empty list and "取消" nothing.
class TagFilterPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 420;
    static constexpr int kMinWidth = 320;
    static constexpr int kMaxWidth = 340;
    static inline const QString kTitle = QStringLiteral("标签筛选");
    static inline const QString kNoTags = QStringLiteral("暂无标签");
    static inline const QString kNoMatch = QStringLiteral("没有匹配的标签");

    TagFilterPanel(QStringList tags, QStringList selected, QWidget *parent = nullptr);

    const QStringList &workingSet() const { return _working; }
    QLineEdit *searchField() const { return _search; }
    // Tags whose lower-cased name holds the trimmed, lower-cased text.
    static QStringList matching(const QStringList &tags, const QString &text);
    void toggle(const QString &tag);
    void apply();
    void clear();
    void cancel();
    QStringList shownTags() const { return _shown; }

Q_SIGNALS:
    void finished(std::optional<QStringList> result);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void showCount();

    QStringList _tags;
    QStringList _working;
    QStringList _shown;
    QLineEdit *_search;
    QLabel *_badge;
    QWidget *_list;
    QVBoxLayout *_listLayout;
    QWidget *_firstButton = nullptr;
};

} // namespace tavrio
