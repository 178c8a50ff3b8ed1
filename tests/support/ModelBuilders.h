/*
 * Builds classes and read cards for tests. A class gets its control codes as unit numbers from 1,
 * and a card is made by building a frame from punches and reading it back through clsEcardTagData,
 * so test cards take the same reading path as real frames. makeCard only spaces codes and hands
 * them to makeTimedCard.
 */
#pragma once

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "reader/EmitFrame.h"

#include <memory>
#include <utility>
#include <vector>

namespace vantrell::test {

inline std::shared_ptr<clsClassData> makeClass(const QString& name,
                                               const std::vector<qint32>& codes)
{
    auto classData = std::make_shared<clsClassData>();
    classData->ClassName = name;
    for (size_t i = 0; i < codes.size(); ++i)
        classData->SetUnitNo(int(i + 1), codes[i]);
    return classData;
}

// A card read from a frame: punches as (code, elapsed seconds) from slot 1.
inline std::shared_ptr<clsEcardTagData>
makeTimedCard(quint32 number, const std::vector<std::pair<int, int>>& punches)
{
    EmitFrameContent content;
    content.cardNumber = number;
    for (size_t i = 0; i < punches.size(); ++i)
        content.punches[i] = {quint8(punches[i].first), quint16(punches[i].second)};
    auto card = std::make_shared<clsEcardTagData>();
    card->ReadData(46000.5, buildEmitFrame(content));
    return card;
}

// Codes punched one minute apart.
inline std::shared_ptr<clsEcardTagData> makeCard(quint32 number, const std::vector<int>& codes)
{
    std::vector<std::pair<int, int>> punches;
    for (size_t i = 0; i < codes.size(); ++i)
        punches.emplace_back(codes[i], 60 * int(i + 1));
    return makeTimedCard(number, punches);
}

} // namespace vantrell::test
