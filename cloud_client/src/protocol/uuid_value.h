#pragma once

#include <QHashFunctions>
#include <QString>

namespace cloud_client {

// A UUID held as its 36-character lower-case text.
class UuidValue final
{
public:
    UuidValue() = default;
    // Takes the text as it is: database rows carry ids that were checked when written.
    explicit UuidValue(const QString &text) : _text(text) {}

    static UuidValue generate();
    // Lower-cases and checks the text; throws FormatError "The provided UUID is invalid.".
    static UuidValue parse(const QString &text);
    static bool isValid(const QString &text);

    const QString &toString() const { return _text; }
    bool isEmpty() const { return _text.isEmpty(); }

    friend bool operator==(const UuidValue &a, const UuidValue &b) { return a._text == b._text; }
    friend bool operator<(const UuidValue &a, const UuidValue &b) { return a._text < b._text; }
    friend size_t qHash(const UuidValue &value, size_t seed = 0) { return qHash(value._text, seed); }

private:
    QString _text;
};

} // namespace cloud_client
