#pragma once
// Additive-feedback pseudo-random generator with four lagged-Fibonacci state
// sizes and a linear-congruential fallback, plus a generator object that owns
// a 128-byte state buffer.

#include <cstdint>

namespace rng {

// Makes `buffer` (n bytes, 32-bit words; word 0 is the type word) the active
// state, seeded with `seed`. Returns the previous buffer's type word, or null
// (with a message on standard error) when n < 8.
std::int32_t* initstate(unsigned seed, std::int32_t* buffer, int n);

// Makes a buffer earlier filled by initstate active again, with its rear tap
// where it was left. Returns the previous buffer's type word; a type word that
// does not describe a valid state is reported and changes nothing.
std::int32_t* setstate(std::int32_t* buffer);

// Seeds the active state.
void srandom(unsigned seed);

// Next value of the active state, 0 ... 2^31 - 1.
int random();

}  // namespace rng

// A generator with its own type-3 state. Constructing it leaves the
// process-wide active state as it was. Draws swap its buffer in for the
// duration of the draw, so they never disturb the active sequence either.
class RandomGenerator {
 public:
  explicit RandomGenerator(unsigned seed);
  ~RandomGenerator() {}

  // One draw scaled to [0, 1).
  double uniform();
  // The sum of ten draws scaled to mean 0 and variance 1.
  double gaussian();

  const std::int32_t* stateWords() const { return state; }
  double uniformScale() const { return uniformScale_; }
  double normalOffset() const { return normalOffset_; }
  double normalScale() const { return normalScale_; }

 private:
  static constexpr int kStateBytes = 128;
  int drawOwn();

  std::int32_t state[kStateBytes / 4];
  double uniformScale_;
  double normalOffset_;
  double normalScale_;
};

// The generator created at start-up with seed 1.
extern RandomGenerator startupRandomGenerator;
