/*
 * Declares the options only the slip writer reads; addOptions calls it so that both programs
 * accept the same command line. --paper defaults to 80 and is checked only later, by writeSlips.
 * --output has no default, and parseArguments demands it for the slips format.
 */
#include "SlipsOutput.h"

void addSlipOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("output"),
                      QStringLiteral("The PDF file the slips go to (slips only)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("card"),
                      QStringLiteral("Only the slip of this card (slips only)."),
                      QStringLiteral("number")});
    parser.addOption({QStringLiteral("paper"),
                      QStringLiteral("58 or 80 (a receipt roll, mm; the default 80) or a4 "
                                     "(slips side by side, cut lines between)."),
                      QStringLiteral("paper"), QStringLiteral("80")});
    parser.addOption({QStringLiteral("event"),
                      QStringLiteral("The event name on the slips; the folder's name if not "
                                     "given."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("lang"),
                      QStringLiteral("The slips' language, ja or en (slips only); the window's "
                                     "setting, else the system's, if not given."),
                      QStringLiteral("language")});
}
