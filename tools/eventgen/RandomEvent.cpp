/*
 * Builds a random event: a course for each class, then one card per runner who runs a chosen
 * course with random mistakes. A single Dice seeded from spec.seed makes every draw in a fixed
 * order, so the same spec yields the same event, and adding or moving a draw changes every later
 * value. Most cards are built through an EMIT frame, but with oddities some go through a card-log
 * line, which carries codes a frame cannot. addToState then loads the result into a ProgramState
 * as runners.
 */
#include "RandomEvent.h"

#include "model/clsRunnerData.h"
#include "reader/EmitFrame.h"

#include <QString>

#include <algorithm>
#include <random>

namespace vantrell::eventgen {

namespace {

class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    // Both ends are included, and low must not exceed high.
    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(m_engine); }

private:
    std::mt19937 m_engine;
};

constexpr int FinishCode = 100;
constexpr int ReadingUnitCode = 250;
const DateTimeValue ReadDay = 46000;

struct Punch
{
    qint32 code;
    int seconds;
};

std::vector<qint32> randomCourse(Dice& dice, const RandomEventSpec& spec)
{
    // The length runs from minControls to maxControls − 1, never below minControls. With the
    // defaults that is 25 to 34 controls before the finish.
    std::vector<qint32> course(
        size_t(dice.between(spec.minControls, std::max(spec.minControls, spec.maxControls - 1))));
    for (auto& code : course)
        code = dice.between(31, 240);
    // Replaces one control with 300 or 0, outside the 31–240 range the other codes come from.
    if (spec.oddities && dice.chance(0.2))
        course[size_t(dice.between(0, int(course.size()) - 1))] = dice.chance(0.5) ? 300 : 0;
    if (spec.oddities && dice.chance(0.2) && course.size() > 2)
        course[1] = course[0]; // a control visited twice in a row
    course.push_back(FinishCode);
    return course;
}

std::vector<Punch> runCourse(Dice& dice, const std::vector<qint32>& course,
                             const RandomEventSpec& spec)
{
    std::vector<Punch> punches;
    // The first punch comes 60–900 s in, and each punch adds 20–400 s, so times rise. The
    // exception is 1% of punches, whose time is written as 0.
    int seconds = dice.between(60, 900);
    const auto punch = [&](qint32 code) {
        seconds += dice.between(20, 400);
        punches.push_back({code, dice.chance(0.01) ? 0 : seconds});
    };
    const bool givesUp = dice.chance(0.03);
    for (size_t i = 0; i < course.size(); ++i) {
        // A runner who gives up stops before the last three course entries, the finish among them.
        if (givesUp && i + 3 >= course.size())
            break;
        if (dice.chance(0.04)) // missed
            continue;
        if (dice.chance(0.03) && i + 1 < course.size()) { // swapped with the next
            punch(course[i + 1]);
            punch(course[i]);
            // Skips the next control, which was just punched.
            ++i;
            continue;
        }
        punch(course[i]);
        if (dice.chance(0.03)) // punched twice
            punch(course[i]);
        if (dice.chance(0.05)) // a control of another course
            punch(dice.between(31, 240));
    }
    // Pads to a count from minPunches to maxPunches − 1 with random codes at random positions.
    // Their times are random, not rising.
    const int wanted = dice.between(spec.minPunches, spec.maxPunches - 1);
    while (int(punches.size()) < wanted) // extra punches anywhere
        punches.insert(punches.begin() + dice.between(0, int(punches.size())),
                       {dice.between(31, 240), dice.between(1, 7000)});
    // Capped at maxPunches − 1 so the reading-unit punch appended next brings the total to at most
    // maxPunches.
    punches.resize(std::min(punches.size(), size_t(spec.maxPunches - 1)));
    seconds += dice.between(10, 300);
    punches.push_back({ReadingUnitCode, seconds});
    return punches;
}

std::shared_ptr<clsEcardTagData> cardFromFrame(quint32 number, const std::vector<Punch>& punches,
                                               Dice& dice, bool gaps)
{
    EmitFrameContent content;
    content.cardNumber = number;
    content.productionWeek = quint8(dice.between(1, 52));
    content.productionYear = quint8(dice.between(5, 25));
    // slot walks the frame's punch slots. Punches left over after the last slot are dropped.
    size_t slot = 0;
    for (const Punch& punch : punches) {
        if (gaps && slot + 1 < content.punches.size() && dice.chance(0.05))
            ++slot; // an empty slot between punches
        if (slot >= content.punches.size())
            break;
        // Times are clamped into the 16 bits a slot holds.
        content.punches[slot++] = {quint8(punch.code),
                                   quint16(std::clamp(punch.seconds, 0, 65535))};
    }
    auto card = std::make_shared<clsEcardTagData>();
    // The read time is ReadDay plus 36000–50000 seconds.
    card->ReadData(ReadDay + secondsToDateTime(dice.between(36000, 50000)),
                   buildEmitFrame(content));
    return card;
}

// Through a card line, which carries any code.
std::shared_ptr<clsEcardTagData> cardFromLine(quint32 number, const std::vector<Punch>& punches)
{
    // Every line shares the same header text apart from the card number. The punches follow as
    // code and hh:nn:ss time pairs.
    QString line = QStringLiteral("26/12/10 12:00:00, Card No. (%1), (2014,Week 3)").arg(number);
    for (const Punch& punch : punches)
        line += QStringLiteral(", %1, %2")
                    .arg(punch.code)
                    .arg(formatHhNnSs(secondsToDateTime(punch.seconds)));
    auto card = std::make_shared<clsEcardTagData>();
    card->SetRuvuziFormat(line);
    return card;
}

} // namespace

// Draws every course first, then cards numbered from 100000 upward. Each runner runs the course of
// a uniformly chosen class.
RandomEvent generateRandomEvent(const RandomEventSpec& spec)
{
    Dice dice(spec.seed);
    RandomEvent event;
    std::vector<std::vector<qint32>> courses;
    for (int c = 0; c < spec.classes; ++c) {
        auto classData = std::make_shared<clsClassData>();
        classData->ClassName = QStringLiteral("Class %1").arg(c + 1);
        // With oddities, 10% of classes get an empty course and no units.
        courses.push_back(spec.oddities && dice.chance(0.1) ? std::vector<qint32>()
                                                            : randomCourse(dice, spec));
        // Unit numbers start at 1, so the finish code takes the last number.
        for (size_t i = 0; i < courses.back().size(); ++i)
            classData->SetUnitNo(int(i + 1), courses.back()[i]);
        event.classes.push_back(std::move(classData));
    }

    for (int r = 0; r < spec.cards; ++r) {
        const quint32 number = quint32(100000 + r);
        const auto& course = courses.empty() ? std::vector<qint32>()
                                             : courses[size_t(dice.between(0, spec.classes - 1))];
        const auto punches = runCourse(dice, course, spec);
        // With oddities, 20% of cards take the line path, and the rest may get empty slots between
        // punches.
        const bool anyCode = spec.oddities && dice.chance(0.2);
        event.cards.push_back(anyCode ? cardFromLine(number, punches)
                                      : cardFromFrame(number, punches, dice, spec.oddities));
    }
    return event;
}

// Classes are added under their names. Then the first min(cards, total) cards become runners in
// order; the default maximum takes them all.
void addToState(ProgramState& state, const RandomEvent& event, size_t cards)
{
    for (const auto& classData : event.classes)
        state.Classes.Add(classData->ClassName, classData);
    cards = std::min(cards, event.cards.size());
    for (size_t i = 0; i < cards; ++i) {
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(event.cards[i], state.NameIndex);
        state.Runners.append(runner);
    }
}

} // namespace vantrell::eventgen
