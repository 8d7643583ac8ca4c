#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tavrio::mockup {

// The sample AI employees of the team mock-ups, with their fixed avatar colours.
struct SampleEmployee
{
    QString name;
    QString role;
    QColor avatar;
    bool online = true;
    bool selected = false;
};

const QList<SampleEmployee> &sampleEmployees();

// One conversation of the session list and tiles.
struct SampleSession
{
    QString name;
    QString preview;
    QString time;
    QColor avatar;
    int unread = 0;
    bool selected = false;
    bool pinned = false;
};

// The card previews are longer than the tile previews.
QList<SampleSession> sampleSessions(bool longPreviews);

// The sample conversation with 代码助手, in order.
struct SampleMessage
{
    QString text;
    bool isUser = false;
};

const QList<SampleMessage> &sampleMessages();

} // namespace tavrio::mockup
