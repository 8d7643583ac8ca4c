/*
 * Builds a password character by character, each drawn independently and with equal chance from
 * kAlphabet; a length of zero gives an empty text.
 */
#include "app/service/note/share_password_generator.h"

#include <QRandomGenerator>

namespace tavrio {

QString SharePasswordGenerator::generate()
{
    return generate(kLength);
}

QString SharePasswordGenerator::generate(int length)
{
    QString password;
    password.reserve(length);
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        password.append(kAlphabet.at(int(random->bounded(quint32(kAlphabet.size())))));
    return password;
}

} // namespace tavrio
