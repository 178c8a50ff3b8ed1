#pragma once

#include <QObject>

#include <memory>

class QSoundEffect;
class QTemporaryFile;

namespace vantrell {

// The sound each delivered card makes.
class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// A short tone through the sound system, heard where the terminal bell is
// silent (as on most Linux desktops); the bell when there is no sound output.
class ToneBeeper : public Beeper
{
public:
    ToneBeeper();
    ~ToneBeeper() override;
    void beep() override;

private:
    std::unique_ptr<QTemporaryFile> m_wave;
    std::unique_ptr<QSoundEffect> m_tone;
};

// A short sine tone as a 16-bit mono WAV file.
QByteArray toneWave(int frequencyHz, int milliseconds);

} // namespace vantrell
