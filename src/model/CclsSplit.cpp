/*
 * Keeps one line as its list of comma-separated elements and a bound; reads index the list, writes
 * change one element, and Expression joins the list again.
 */
#include "model/CclsSplit.h"

#include "model/TextRoutines.h"

namespace vantrell {

void CclsSplit::setExpression(const QString& text)
{
    m_elements = text.isEmpty() ? QStringList() : text.split(u',');
    m_bound = static_cast<int>(m_elements.size()) - 1;
}

QString CclsSplit::Expression() const
{
    return m_elements.join(u',');
}

QString CclsSplit::AfterValue(int index) const
{
    if (index < 0 || index >= m_elements.size())
        return {};
    return m_elements.sliced(index).join(u',');
}

QString CclsSplit::Value(int index) const
{
    if (index < 0 || index >= m_elements.size())
        return {};
    return trimSpaces(m_elements[index]).toString();
}

void CclsSplit::setValue(int index, const QString& text)
{
    if (index < 0)
        return;
    if (index < m_elements.size()) {
        m_elements[index] = text;
        return;
    }
    if (text.isEmpty())
        return;
    // Gaps are padded with empty elements: from [a], setValue(3, "x") gives a,,,x with Bound 3; a
    // write inside the list leaves Bound as it was.
    while (m_elements.size() < index)
        m_elements.append(QString());
    m_elements.append(text);
    m_bound = index;
}

} // namespace vantrell
