#pragma once

#include "model/KeyedCollection.h"

#include <QString>

#include <memory>

namespace vantrell {

class clsEcardTagData;
class clsItem;
class clsPenaChecker;

// The name list: entries keyed by card number as decimal text.
using NameIndexCollection = KeyedCollection<std::shared_ptr<clsItem>>;

// One read card as a competitor: the card, the runner's name-list entry and
// the course check of the class the runner is filed into.
class clsRunnerData
{
public:
    // Takes the card and joins its number with the name list; a number
    // without an entry gets a placeholder entry "[number]" there.
    void SetTagData(std::shared_ptr<clsEcardTagData> card, NameIndexCollection& nameIndex);
    const std::shared_ptr<clsEcardTagData>& TagData() const { return m_tagData; }

    // Stores the check (or none) and recomputes the ranking key.
    void SetPenaChecker(std::shared_ptr<clsPenaChecker> checker);
    const std::shared_ptr<clsPenaChecker>& PenaChecker() const { return m_penaChecker; }

    const std::shared_ptr<clsItem>& Item() const { return m_item; }
    // Penalty count plus finish time: orders by penalties, then by time.
    double SortKey() const { return m_sortKey; }
    QString ClassName() const;
    qint32 RankOrder() const { return m_rankOrder; }
    void setRankOrder(qint32 rankOrder) { m_rankOrder = rankOrder; }
    bool IsRefer() const { return m_isRefer; }
    const QString& EcardNo() const { return m_ecardNo; }
    // The place as shown: empty for runs with penalties, "参考" for
    // reference runs.
    QString Rank() const;
    QString Result() const;

    QString RunnerName() const;
    void setRunnerName(const QString& name);
    QString ClubName() const;
    void setClubName(const QString& name);

private:
    std::shared_ptr<clsPenaChecker> m_penaChecker;
    std::shared_ptr<clsEcardTagData> m_tagData;
    std::shared_ptr<clsItem> m_item;
    double m_sortKey = 0;
    qint32 m_rankOrder = 0;
    bool m_isRefer = false;
    QString m_ecardNo;
};

} // namespace vantrell
