#pragma once

#include "lap/LapDocument.h"

#include <QByteArray>
#include <QDateTime>

namespace vantrell {

// An IOF XML 3.0 ResultList (status "Complete") of the document: a
// ClassResult per class and a PersonResult per runner, with split times.
QByteArray writeIofResultList(const LapDocument& document, const QString& creator,
                              const QDateTime& createTime);

// A self-contained UTF-8 results page: each class's ranking and each
// runner's splits, readable on a phone.
QByteArray writeHtmlResults(const LapDocument& document);

} // namespace vantrell
