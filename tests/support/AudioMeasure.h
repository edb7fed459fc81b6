#pragma once
// Measures on mixed sound for tests: how loud a channel is, and how much of it lies at one
// frequency (Goertzel), so a test tells two tracks apart by their pitch.

#include <cmath>
#include <cstdint>
#include <vector>

namespace vftest {

// The root-mean-square level of one channel (0 left, 1 right) of interleaved stereo, over the
// last `frames` frames (all when 0).
inline double ChannelRms(const std::vector<int16_t>& stereo, int channel, size_t frames = 0) {
    const size_t total = stereo.size() / 2;
    const size_t start = frames == 0 || frames > total ? 0 : total - frames;
    double sum = 0.0;
    for (size_t i = start; i < total; ++i) {
        const double v = stereo[i * 2 + size_t(channel)];
        sum += v * v;
    }
    return total > start ? std::sqrt(sum / double(total - start)) : 0.0;
}

// The amplitude of the frequency's component in the left channel over the last `frames`
// frames at 44.1 kHz: a sine of peak A gives about A.
inline double ToneAmplitude(const std::vector<int16_t>& stereo, double hz, size_t frames) {
    const size_t total = stereo.size() / 2;
    if (frames > total)
        frames = total;
    const size_t start = total - frames;
    const double w = 2.0 * 3.14159265358979323846 * hz / 44100.0;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = start; i < total; ++i) {
        const double s0 = double(stereo[i * 2]) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return frames > 0 ? 2.0 * std::sqrt(std::max(power, 0.0)) / double(frames) : 0.0;
}

} // namespace vftest
