/*
 * Stores a class's control codes by position, with bounds checks. A class gets a fresh result set
 * when it is constructed and again on every Init.
 */
#include "model/clsClassData.h"

#include "model/clsResultSet.h"

#include <stdexcept>

namespace vantrell {

namespace {

void checkPosition(int position)
{
    // Position 0, the start, is accepted; 51 throws.
    if (position < 0 || position > clsClassData::LastPosition)
        throw std::out_of_range("clsClassData: position out of range");
}

} // namespace

clsClassData::clsClassData()
{
    Init();
}

qint32 clsClassData::UnitNo(int position) const
{
    checkPosition(position);
    return m_unitNo[size_t(position)];
}

void clsClassData::SetUnitNo(int position, qint32 code)
{
    checkPosition(position);
    m_unitNo[size_t(position)] = code;
    // MaxIndex never shrinks: writing 0 at position 12 still makes Pattern cover positions 1 to
    // 12.
    m_maxIndex = std::max(m_maxIndex, position);
}

void clsClassData::Init()
{
    m_resultSet = std::make_shared<clsResultSet>();
}

} // namespace vantrell
