#pragma once

#include <QString>

namespace tavrio {

// Puts `added`, the stored form of more elements, after the elements of
// `stored`, the stored form of a rich text (the JSON text of its list of
// element maps). The stored elements are taken as they stand, neither read
// in nor written out again, and the text grows where it lies, so adding to
// a long text costs what is added. False, and `stored` left as it was, when
// either is not a list; an empty `stored` is an empty list.
bool appendStoredElements(QString &stored, const QString &added);

} // namespace tavrio
