/*
 * toneWave builds a WAV byte array: a 44-byte RIFF header followed by 16-bit little-endian samples
 * at 44100 Hz, faded in from silence. An optional count repeats the tone as pulses separated by
 * silence of the same length.
 */
#include "ui/main/Beeper.h"

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(Beeper, ToneIsAPlayableWave)
{
    const QByteArray wave = toneWave(1760, 120);
    // For 120 ms this is 5292 samples, two bytes each, so the whole file is 44 + 10584 = 10628
    // bytes.
    const int samples = 44100 * 120 / 1000;
    ASSERT_EQ(wave.size(), 44 + 2 * samples);
    EXPECT_TRUE(wave.startsWith("RIFF"));
    EXPECT_EQ(wave.mid(8, 8), QByteArray("WAVEfmt "));
    // Header offsets: 4 holds the RIFF size (total minus 8), 24 the sample rate, and 40 the data
    // size in bytes.
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 4), quint32(wave.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 24), 44100u);
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 40), quint32(2 * samples));
    // Faded in: the first sample is silent, the middle is loud.
    EXPECT_EQ(qFromLittleEndian<qint16>(wave.constData() + 44), 0);
    qint16 loudest = 0;
    for (int i = 0; i < samples; ++i)
        loudest = std::max(loudest, qFromLittleEndian<qint16>(wave.constData() + 44 + 2 * i));
    EXPECT_GT(loudest, 15000);
}

TEST(Beeper, RepeatToneIsTwoPulsesWithSilenceBetween)
{
    const QByteArray wave = toneWave(880, 90, 2);
    const int pulse = 44100 * 90 / 1000;
    // Two 90 ms pulses take three spans of 3969 samples each: tone, silence, tone.
    ASSERT_EQ(wave.size(), 44 + 2 * 3 * pulse);
    const auto loudestIn = [&wave](int from, int to) {
        int loudest = 0;
        for (int i = from; i < to; ++i)
            loudest = std::max(
                loudest, std::abs(int(qFromLittleEndian<qint16>(wave.constData() + 44 + 2 * i))));
        return loudest;
    };
    EXPECT_GT(loudestIn(0, pulse), 15000);
    // The gap between the pulses is exactly zero, not merely quiet.
    EXPECT_EQ(loudestIn(pulse, 2 * pulse), 0);
    EXPECT_GT(loudestIn(2 * pulse, 3 * pulse), 15000);
}

} // namespace
