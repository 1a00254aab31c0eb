#pragma once
// A capture of the waveform viewer's tests: half waves of 60 samples, each starting on a flagged
// zero crossing, rising by 5 from mag / 2.
#include "VKWaveDecoder.h"

inline TVKWaveCapture sampleCapture(uint16_t mag = 400)
{
    TVKWaveCapture c;
    c.P10 = 230;
    c.P15 = 500;
    c.P18 = 3;
    c.P38 = 100;
    c.P39 = 400;
    for (int n = 0; n < VKWaveSamples; ++n)
        c.Words[n] = static_cast<uint16_t>((mag / 2 + (n % 60) * 5) | (n % 60 == 0 ? 0x8000 : 0));
    return c;
}
