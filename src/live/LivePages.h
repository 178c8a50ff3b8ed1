#pragma once

#include "live/LiveSnapshot.h"

#include <QByteArray>
#include <QStringList>

namespace vantrell {

// The results server's pages, rendered from a snapshot: complete HTML that
// reads without script, and the same data as JSON. Every text from the data
// files is escaped.
namespace LivePages {

// Runners on one page of the arena screen.
constexpr int ScreenRows = 10;
// Pages the arena screen cycles through by default before it shows only
// each class's leading page: ten minutes.
constexpr int MaxScreenCycle = 60;
// Runners on one page of a class: a phone gets a big class in pieces.
constexpr int ClassPageRows = 100;
// Seconds each page of the arena screen stays up.
constexpr int ScreenSeconds = 10;

// "/class/<name>" with the name percent-encoded, and "?page=<page>" past
// the first.
QString classPath(const QString& className, int page = 1);

QByteArray index(const LiveSnapshot& snapshot);
// Pages count from 1.
int classPageCount(const LiveClass& liveClass);
QByteArray classPage(const LiveSnapshot& snapshot, const LiveClass& liveClass, int page = 1);
// The arena screen: the chosen classes, or by default every class with the
// newest readings first. Pages count from 0; one past the last starts over.
int screenPageCount(const LiveSnapshot& snapshot, const QStringList& chosen = {});
QByteArray screen(const LiveSnapshot& snapshot, const QStringList& chosen, int page);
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
