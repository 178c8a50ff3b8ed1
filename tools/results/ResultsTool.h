#pragma once

#include "model/ProgramState.h"

#include <QCommandLineParser>
#include <QString>

#include <cstdio>

// What vantrell-results and its slip writer share: options, messages and
// the load of the folder.
namespace vantrell::resultstool {

constexpr int Failure = 2;

void printLine(std::FILE* stream, const QString& text);
// Prints the message as the tool's and returns Failure.
int fail(const QString& message);

// Every option of vantrell-results, the slips' included.
void addOptions(QCommandLineParser& parser);
// Parses the arguments and checks them; false, with the problem printed,
// when they will not do.
bool parseArguments(QCommandLineParser& parser);

// Loads the folder as Vantrell does, warnings to stderr; false on an error.
bool loadFolder(ProgramState& state, const QString& folder);

} // namespace vantrell::resultstool
