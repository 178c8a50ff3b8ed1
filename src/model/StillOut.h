#pragma once

#include "model/ProgramState.h"

#include <QSet>

#include <memory>
#include <vector>

namespace vantrell {

// The runners still in the forest: name-list entries (name databases and
// "Name.txt") whose card has not been read, less those marked as not
// starting. Placeholder entries belong to read cards, so none is among them.
class StillOut
{
public:
    // Takes the state as loaded.
    void reset(const ProgramState& state);
    // A card was read: its runner is back.
    void cardRead(qint32 cardNumber) { m_numbers.remove(cardNumber); }

    qsizetype count() const { return m_numbers.size(); }

private:
    QSet<qint32> m_numbers;
};

// The entries still out, by card number; with `withdrawn`, those marked as
// not starting as well.
std::vector<std::shared_ptr<clsItem>> stillOutEntries(const ProgramState& state,
                                                      bool withdrawn = false);

} // namespace vantrell
