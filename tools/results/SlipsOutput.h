#pragma once

#include "model/ProgramState.h"

#include <QCommandLineParser>

// The split-slip output of vantrell-results: its options, and the PDF.
void addSlipOptions(QCommandLineParser& parser);
// Writes the slips of every filed runner, or of the card asked for, to the
// --output file. False with the reason when it cannot.
bool writeSlips(const vantrell::ProgramState& state, const QCommandLineParser& parser,
                QString* error);
