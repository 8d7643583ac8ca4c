#pragma once

#include "base/date_time.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace tavrio {

// The phone views' line above the content: the update time and the tags.
class MobileNoteInfoPanel final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kChooseTags = QStringLiteral("选择标签");

    explicit MobileNoteInfoPanel(QWidget *parent = nullptr);

    void setValues(const std::optional<base::DateTime> &create, const std::optional<base::DateTime> &update,
                   const QStringList &tags);
    // The day a tap on the date searches: the create time, else the update time.
    static std::optional<QDateTime> searchDay(const std::optional<base::DateTime> &create,
                                              const std::optional<base::DateTime> &update);

    QAbstractButton *dateChip() const { return _date; }
    QAbstractButton *tagButton() const { return _tagButton; }
    QLabel *emptyTagsLabel() const { return _empty; }
    QStringList chipTexts() const;
    // What the chips draw: a name cut with an ellipsis where the row has no room for it.
    QStringList shownChipTexts() const;
    QList<QAbstractButton *> chips() const { return _chips; }

Q_SIGNALS:
    void dateRequested(std::optional<QDateTime> day);
    void tagPickerRequested(QWidget *anchor);
    void tagSearchRequested(const QString &tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitChips();

    QAbstractButton *_date;
    QAbstractButton *_tagButton;
    QLabel *_empty;
    QWidget *_row;
    QHBoxLayout *_rowLayout;
    QList<QAbstractButton *> _chips;
    std::optional<QDateTime> _day;
};

inline const QString kPhoneSearchNotes = QStringLiteral("笔记");
inline const QString kPhoneSearchDocs = QStringLiteral("文档");
inline QString phoneSearchType(bool isNote)
{
    return isNote ? kPhoneSearchNotes : kPhoneSearchDocs;
}

// The phone's search page a chip's tap opens, on the kind of the item ("笔记" for a
// note, "文档" for a document node) and on the chip's day or tag.
void openPhoneSearch(QWidget *context, const QString &type, const std::optional<QDateTime> &day,
                     const std::optional<QString> &tag);

} // namespace tavrio
