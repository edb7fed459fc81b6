#pragma once
// The game's one shared pseudo-random generator, rand()-style: values 0..VF_RAND_MAX.

namespace Sexy {

constexpr int VF_RAND_MAX = 32767;

// The next value in 0..32767.
int Rand();
// Restarts the sequence; the same seed gives the same sequence.
void SRand(unsigned int seed);

// A generator with its own state, for code that must not disturb the shared sequence.
class RandomGenerator {
public:
    explicit RandomGenerator(unsigned int seed = 1) { Seed(seed); }
    void Seed(unsigned int seed);
    int Next();   // 0..32767

private:
    unsigned long long mState = 0;
};

} // namespace Sexy
