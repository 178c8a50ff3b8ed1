/*
 * Builds tones as in-memory WAV bytes and writes each to a temporary file that a QSoundEffect
 * plays. ToneBeeper makes its two tones only when an audio output exists. beep falls back to the
 * application bell when a tone has no effect or its effect is in error.
 */
#include "ui/main/Beeper.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDataStream>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <cmath>
#include <numbers>

namespace vantrell {

namespace {

constexpr int SampleRate = 44100;

} // namespace

QByteArray toneWave(int frequencyHz, int milliseconds, int pulses)
{
    // Samples per pulse. 120 ms gives 5292. Two pulses of 90 ms give 3969 each and 11907 samples
    // in all: pulse, pause, pulse, with no pause after the last.
    const int pulse = SampleRate * milliseconds / 1000;
    const int samples = pulse * (2 * pulses - 1);
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto tag = [&out](const char* text) { out.writeRawData(text, 4); };
    tag("RIFF");
    // RIFF size is 36 header bytes after this field plus the data, at 2 bytes per 16-bit mono
    // sample.
    out << quint32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    // fmt chunk: 16 bytes, PCM (1), one channel, the rate, a byte rate of rate × 2, 2-byte frames,
    // 16 bits.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(SampleRate) << quint32(SampleRate * 2)
        << quint16(2) << quint16(16);
    tag("data");
    out << quint32(samples * 2);
    for (int sample = 0; sample < samples; ++sample) {
        const int i = sample % (2 * pulse);
        if (i >= pulse) {
            out << qint16(0); // the pause between pulses
            continue;
        }
        // Fade in and out over 5 ms so the tone does not click.
        const double edge =
            std::min({1.0, i / (SampleRate * 0.005), (pulse - i) / (SampleRate * 0.005)});
        const double value = std::sin(2 * std::numbers::pi * frequencyHz * i / SampleRate);
        // Peak at 60% of full scale.
        out << qint16(std::lround(value * edge * 0.6 * 32767));
    }
    return wave;
}

ToneBeeper::Tone ToneBeeper::makeTone(const QByteArray& wave)
{
    Tone tone;
    tone.wave = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("vantrell-beep-XXXXXX.wav")));
    // On any write failure the tone has no effect, and beep() uses the bell. The open temporary
    // file stays in the Tone while its effect plays from it.
    if (!tone.wave->open() || tone.wave->write(wave) < 0 || !tone.wave->flush())
        return tone;
    tone.effect = std::make_unique<QSoundEffect>();
    tone.effect->setSource(QUrl::fromLocalFile(tone.wave->fileName()));
    return tone;
}

ToneBeeper::ToneBeeper()
{
    // With no output, both tones stay empty and every beep is the bell.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    m_clean = makeTone(toneWave(1760, 120));
    // Lower and twice: "this card was read before".
    m_needsWord = makeTone(toneWave(880, 90, 2));
}

ToneBeeper::~ToneBeeper() = default;

void ToneBeeper::beep(Sound sound)
{
    const Tone& tone = sound == Sound::NeedsWord ? m_needsWord : m_clean;
    // A tone whose effect failed to load also falls back to the bell.
    if (tone.effect && tone.effect->status() != QSoundEffect::Error) {
        tone.effect->play();
        return;
    }
    QApplication::beep();
}

} // namespace vantrell
