/*
 * Joins a read card to its name-list entry and its course check, and answers the fields shown for
 * the runner from them. SetTagData fills the entry that the name setters need. SetPenaChecker
 * fixes the ranking key, which is stored, not read again from the check.
 */
#include "model/clsRunnerData.h"

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/clsItem.h"
#include "model/clsPenaChecker.h"

#include <stdexcept>

namespace vantrell {

void clsRunnerData::SetTagData(std::shared_ptr<clsEcardTagData> card,
                               NameIndexCollection& nameIndex)
{
    m_tagData = std::move(card);
    m_ecardNo = QString::number(m_tagData->EcardNo);
    if (const auto* entry = nameIndex.Find(m_ecardNo)) {
        m_item = *entry;
    } else {
        m_item = std::make_shared<clsItem>();
        m_item->TagNo = m_tagData->EcardNo;
        m_item->RunnerName = u'[' + m_ecardNo + u']';
        nameIndex.Add(m_ecardNo, m_item);
    }
    // Read once here: a later change to the entry's ReferRank is not seen until a card is set
    // again.
    m_isRefer = !m_item->ReferRank.isEmpty();
}

void clsRunnerData::SetPenaChecker(std::shared_ptr<clsPenaChecker> checker)
{
    m_penaChecker = std::move(checker);
    // A runner with no check gets key 0.
    m_sortKey =
        m_penaChecker ? double(m_penaChecker->PenaCount()) + m_penaChecker->FinishTime() : 0;
}

QString clsRunnerData::ClassName() const
{
    if (!m_penaChecker)
        return {};
    const auto classData = m_penaChecker->ClassData();
    return classData ? classData->ClassName : QString();
}

QString clsRunnerData::Rank() const
{
    // Penalties are tested before the reference mark, so a reference run with penalties also shows
    // nothing.
    if (!m_penaChecker || m_penaChecker->PenaCount() != 0)
        return {};
    if (m_isRefer)
        return QStringLiteral("参考");
    return QString::number(m_rankOrder);
}

QString clsRunnerData::Result() const
{
    return m_penaChecker ? m_penaChecker->Result() : QString();
}

QString clsRunnerData::RunnerName() const
{
    // Before SetTagData the number is empty too, which gives "()".
    return m_item ? m_item->RunnerName : u'(' + m_ecardNo + u')';
}

QString clsRunnerData::ClubName() const
{
    return m_item ? m_item->ClubName : QString();
}

void clsRunnerData::setRunnerName(const QString& name)
{
    // Only SetTagData finds or creates the entry that these setters write to.
    if (!m_item)
        throw std::logic_error("clsRunnerData: no card, so no name-list entry");
    m_item->RunnerName = name;
}

void clsRunnerData::setClubName(const QString& name)
{
    if (!m_item)
        throw std::logic_error("clsRunnerData: no card, so no name-list entry");
    m_item->ClubName = name;
}

} // namespace vantrell
