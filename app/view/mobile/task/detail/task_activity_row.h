#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

namespace tavrio {

class MobileText;

// One activity record: a round icon badge, the title and the description.
class TaskActivityRow final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskActivityRow(const cloud_client::ZoltTaskNodeRecord &record, QWidget *parent = nullptr);

    QString title() const;
    QString description() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    MobileText *_title;
    MobileText *_description;
};

} // namespace tavrio
