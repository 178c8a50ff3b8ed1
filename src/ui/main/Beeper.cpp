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

QByteArray toneWave(int frequencyHz, int milliseconds)
{
    const int samples = SampleRate * milliseconds / 1000;
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto tag = [&out](const char* text) { out.writeRawData(text, 4); };
    tag("RIFF");
    out << quint32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    out << quint32(16) << quint16(1) << quint16(1) << quint32(SampleRate) << quint32(SampleRate * 2)
        << quint16(2) << quint16(16);
    tag("data");
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i) {
        // Fade in and out over 5 ms so the tone does not click.
        const double edge =
            std::min({1.0, i / (SampleRate * 0.005), (samples - i) / (SampleRate * 0.005)});
        const double value = std::sin(2 * std::numbers::pi * frequencyHz * i / SampleRate);
        out << qint16(std::lround(value * edge * 0.6 * 32767));
    }
    return wave;
}

ToneBeeper::ToneBeeper()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    m_wave = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("vantrell-beep-XXXXXX.wav")));
    if (!m_wave->open() || m_wave->write(toneWave(1760, 120)) < 0 || !m_wave->flush())
        return;
    m_tone = std::make_unique<QSoundEffect>();
    m_tone->setSource(QUrl::fromLocalFile(m_wave->fileName()));
}

ToneBeeper::~ToneBeeper() = default;

void ToneBeeper::beep()
{
    if (m_tone && m_tone->status() != QSoundEffect::Error) {
        m_tone->play();
        return;
    }
    QApplication::beep();
}

} // namespace vantrell
