#include "app/service/note/share_password_generator.h"

#include <QRandomGenerator>

namespace tavrio {

QString SharePasswordGenerator::generate()
{
    QString password;
    password.reserve(kLength);
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < kLength; ++i)
        password.append(kAlphabet.at(int(random->bounded(quint32(kAlphabet.size())))));
    return password;
}

} // namespace tavrio
