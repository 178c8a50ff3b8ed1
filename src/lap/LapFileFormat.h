#pragma once

#include "lap/LapDocument.h"

#include <QByteArray>

#include <optional>

namespace vantrell {

// The lap file (.lxm), version 1: an XML rendering of a LapDocument.
//
//   <LapFile xmlns="urn:vantrell:lap-file" version="1">
//     <Event name="..." date="2026-12-12"/>
//     <Meta application="Vantrell Ver.1.07" created="2026-12-12T10:20:30"/>   (optional)
//     <Course number="1" controlCount="3">
//       <Control position="1" code="31"/> ...
//     </Course>
//     <Class name="M21" controlCount="3" courseNumber="1">
//       <Runner name="..." club="..." id="..." result="..." rank="..." ecard="..."
//               startTime="-0.0833333333333333" readDate="2026-12-12">
//         <Lap leg="1" days="0.00347222222222222"/>
//         <Lap leg="2" missing="true"/> ...
//       </Runner>
//     </Class>
//   </LapFile>
//
// Dates are ISO 8601; startTime and lap times are day fractions as the
// program keeps them, written with full precision. startTime counts from the
// runner's readDate (the day the card was read; optional, the event's date
// when missing). Readers must ignore
// attributes and elements they do not know.
QByteArray writeLapFile(const LapDocument& document);

// Nothing when the bytes are not a lap file of a version this reader knows.
std::optional<LapDocument> readLapFile(const QByteArray& bytes);

} // namespace vantrell
