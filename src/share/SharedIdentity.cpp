/*
 * Turns a card, or an Ecard.txt line parsed into one, into the bytes stations compare on the
 * server. A line that does not parse as a valid card gives empty bytes.
 */
#include "share/SharedIdentity.h"

#include "model/clsEcardTagData.h"

#include <QtEndian>

namespace vantrell {

QByteArray sharedIdentity(const clsEcardTagData& card)
{
    const QString key = card.IdentityKey();
    // Each UTF-16 unit gives two bytes, so a key of 3 units gives 6.
    QByteArray bytes(key.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < key.size(); ++i)
        qToLittleEndian<quint16>(key[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

QByteArray sharedIdentityOfLine(QStringView line)
{
    clsEcardTagData card;
    card.SetRuvuziFormat(line);
    return card.IsValid() ? sharedIdentity(card) : QByteArray();
}

} // namespace vantrell
