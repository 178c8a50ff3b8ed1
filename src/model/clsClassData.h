#pragma once

#include <QString>

#include <array>
#include <memory>
#include <span>

namespace vantrell {

class clsResultSet;

// A competition class: its name and reference pattern, the control codes of
// the course in punching order (positions 1 to MaxIndex; 0 is the start), and
// the result set of the runners filed into it.
class clsClassData
{
public:
    static constexpr int LastPosition = 50;

    clsClassData();

    QString ClassName;

    // Positions 0 to 50; others throw std::out_of_range.
    qint32 UnitNo(int position) const;
    // Stores a code, raising MaxIndex to the position when it is larger.
    void SetUnitNo(int position, qint32 code);
    // The highest position ever written: the number of reference controls.
    int MaxIndex() const { return m_maxIndex; }
    // Positions 1 to MaxIndex.
    std::span<const qint32> Pattern() const { return {m_unitNo.data() + 1, size_t(m_maxIndex)}; }

    const std::shared_ptr<clsResultSet>& ResultSet() const { return m_resultSet; }
    // Starts a new, empty result set.
    void Init();

private:
    std::array<qint32, LastPosition + 1> m_unitNo{};
    int m_maxIndex = 0;
    std::shared_ptr<clsResultSet> m_resultSet;
};

} // namespace vantrell
