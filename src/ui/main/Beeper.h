#pragma once

#include <QObject>

#include <memory>

class QSoundEffect;
class QTemporaryFile;

namespace vantrell {

// The sound each delivered card makes: the operator hears without looking
// whether the runner is to be told something.
class Beeper
{
public:
    enum class Sound
    {
        Clean,     // every control in order: one high tone
        NeedsWord, // missing controls, DNF, DNQ, an unknown card, a repeat: two low pulses
    };

    virtual ~Beeper() = default;
    virtual void beep(Sound sound) = 0;
};

// A short tone through the sound system, heard where the terminal bell is
// silent (as on most Linux desktops); the bell when there is no sound output.
class ToneBeeper : public Beeper
{
public:
    ToneBeeper();
    ~ToneBeeper() override;
    void beep(Sound sound) override;

private:
    struct Tone
    {
        std::unique_ptr<QTemporaryFile> wave;
        std::unique_ptr<QSoundEffect> effect;
    };
    static Tone makeTone(const QByteArray& wave);

    Tone m_clean;
    Tone m_needsWord;
};

// A short sine tone as a 16-bit mono WAV file, sounded `pulses` times with
// a pause as long as a pulse between them.
QByteArray toneWave(int frequencyHz, int milliseconds, int pulses = 1);

} // namespace vantrell
