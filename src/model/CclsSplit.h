#pragma once

#include <QString>
#include <QStringList>

namespace vantrell {

// One line of comma-separated text with positional access. No quoting: every
// comma separates and a double quote is an ordinary character.
class CclsSplit
{
public:
    void setExpression(const QString& text);
    QString Expression() const;

    // Elements from index to Bound joined with ",", untrimmed; empty out of range.
    QString AfterValue(int index) const;
    // The element at index without surrounding spaces; empty out of range.
    QString Value(int index) const;
    // Replaces an element; non-empty text beyond Bound extends the list.
    void setValue(int index, const QString& text);

    // Highest element position; -1 for empty text. A new holder reports 0.
    int Bound() const { return m_bound; }

private:
    QStringList m_elements;
    int m_bound = 0;
};

} // namespace vantrell
