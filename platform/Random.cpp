#include "platform/Random.h"

namespace Sexy {

// A 64-bit linear congruential generator (Knuth's MMIX constants); the top bits are the
// best mixed, so the 15-bit result comes from there.
void RandomGenerator::Seed(unsigned int seed) {
    mState = (static_cast<unsigned long long>(seed) << 16) ^ 0x330Eull;
}

int RandomGenerator::Next() {
    mState = mState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((mState >> 48) & 0x7FFF);
}

namespace {
RandomGenerator gShared(1);
} // namespace

int Rand() { return gShared.Next(); }
void SRand(unsigned int seed) { gShared.Seed(seed); }

} // namespace Sexy
