#pragma once

#include "base/date_time.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;

namespace tavrio {

class DesktopIconButton;

// One tag of the metadata row: always drawn selected, no check mark.
class NoteTagChip final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kPadding = 8;

    explicit NoteTagChip(const QString &name, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The name as drawn: cut with an ellipsis only where the row has no room for it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;
};

// The note's date button and its tags. From 420 px on they share one row;
// narrower, they stack.
class NoteMetadataRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kOneRowWidth = 420;
    static bool usesOneRow(double width) { return width >= kOneRowWidth; }
    static QString dateText(const std::optional<base::DateTime> &time);
    static QString dateTooltip(const std::optional<base::DateTime> &create,
                               const std::optional<base::DateTime> &update);
    // The tags to show: blank entries dropped, order kept.
    static QStringList shownTags(const QStringList &tags);

    explicit NoteMetadataRow(QWidget *parent = nullptr);

    void setValues(const std::optional<base::DateTime> &create, const std::optional<base::DateTime> &update,
                   const QStringList &tags, bool editable);
    bool isOneRow() const { return _oneRow; }
    QAbstractButton *dateButton() const { return _date; }
    QAbstractButton *tagButton() const;
    QLabel *emptyTagsLabel() const { return _empty; }
    QList<NoteTagChip *> chips() const;

Q_SIGNALS:
    void dateRequested();
    void tagPickerRequested(QWidget *anchor);
    void tagSearchRequested(const QString &tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyForm(bool oneRow);
    void fitChips();

    QBoxLayout *_layout;
    QAbstractButton *_date;
    QWidget *_tags;
    QHBoxLayout *_tagsLayout;
    DesktopIconButton *_tagButton;
    QLabel *_empty;
    QWidget *_chipRow;
    bool _oneRow = true;
    bool _editable = true;
};

} // namespace tavrio
