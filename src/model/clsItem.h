#pragma once

#include <QString>

#include <any>

namespace vantrell {

// One entry of the name list: a card number with the runner's name, club and
// reference-run mark. Shared by every holder, so a correction made through
// one is seen by all.
class clsItem
{
public:
    qint32 TagNo = 0;
    // Any non-empty text makes runs with this card reference runs. Beside
    // the number: joining a card to its entry reads nothing else.
    QString ReferRank;
    QString ClassName;
    QString RunnerName;
    QString ClubName;
    // Marked as not starting ("棄権"): the runner is not waited for.
    bool Withdrawn = false;
    // A free slot for one object that a window attaches to the entry.
    std::any OptionData;
};

} // namespace vantrell
