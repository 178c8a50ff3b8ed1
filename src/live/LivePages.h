#pragma once

#include "live/LiveSnapshot.h"

#include <QByteArray>

namespace vantrell {

// The results server's pages, rendered from a snapshot: complete HTML that
// reads without script, and the same data as JSON. Every text from the data
// files is escaped.
namespace LivePages {

// Runners on one page of the arena screen.
constexpr int ScreenRows = 10;
// Seconds each page of the arena screen stays up.
constexpr int ScreenSeconds = 10;

// "/class/<name>" with the name percent-encoded.
QString classPath(const QString& className);

QByteArray index(const LiveSnapshot& snapshot);
QByteArray classPage(const LiveSnapshot& snapshot, const LiveClass& liveClass);
// Pages count from 0; one past the last starts over.
int screenPageCount(const LiveSnapshot& snapshot);
QByteArray screen(const LiveSnapshot& snapshot, int page);
QByteArray notFound(const LiveSnapshot& snapshot);

QByteArray classesJson(const LiveSnapshot& snapshot);
QByteArray classJson(const LiveSnapshot& snapshot, const LiveClass& liveClass);
QByteArray latestJson(const LiveSnapshot& snapshot);
QByteArray statusJson(const LiveSnapshot& snapshot);

// The style sheet and the script that keeps a page current.
QByteArray styleSheet();
QByteArray script();

} // namespace LivePages

} // namespace vantrell
