/*
 * Produces pseudo-random integers from whichever state buffer is active, and scales them to
 * uniform and normal values. The functions in rng share that state: for types other than 0, two
 * taps walk its words in a circle, a fixed separation apart. A buffer that is switched out keeps
 * its rear tap in its type word, from which setstate rebuilds both taps. A RandomGenerator owns a
 * buffer and switches it in around each draw.
 */
#include "numerics/Random.h"

#include <cmath>
#include <cstdio>

namespace rng {
namespace {

constexpr int kTypes = 5;
constexpr std::uint32_t kMultiplier = 1103515245u;
constexpr std::uint32_t kIncrement = 12345u;

struct TypeShape {
  int degree;
  int separation;
};
constexpr TypeShape kShapes[kTypes] = {{0, 0}, {7, 3}, {15, 1}, {31, 3}, {63, 1}};

// The initial state: type word 3, then the 31 words that seeding with 1 gives.
std::int32_t initialTable[32] = {
    3,
    std::int32_t(0x9a319039u), std::int32_t(0x32d9c024u), std::int32_t(0x9b663182u),
    std::int32_t(0x5da1f342u), std::int32_t(0xde3b81e0u), std::int32_t(0xdf0a6fb5u),
    std::int32_t(0xf103bc02u), std::int32_t(0x48f340fbu), std::int32_t(0x7449e56bu),
    std::int32_t(0xbeb1dbb0u), std::int32_t(0xab5c5918u), std::int32_t(0x946554fdu),
    std::int32_t(0x8c2e680fu), std::int32_t(0xeb3d799fu), std::int32_t(0xb11ee0b7u),
    std::int32_t(0x2d436b86u), std::int32_t(0xda672e2au), std::int32_t(0x1588ca88u),
    std::int32_t(0xe369735du), std::int32_t(0x904f35f7u), std::int32_t(0xd7158fd6u),
    std::int32_t(0x6fa6f051u), std::int32_t(0x616e6b96u), std::int32_t(0xac94efdcu),
    std::int32_t(0x36413f93u), std::int32_t(0xc622c298u), std::int32_t(0xf5a42ab8u),
    std::int32_t(0x8a88d77bu), std::int32_t(0xf5ad9d0eu), std::int32_t(0x8999220bu),
    std::int32_t(0x27fb47b9u)};

// The active state (constant-initialised, so valid before any static
// constructor runs). `state` points at word 1 of the active buffer.
std::int32_t* state = &initialTable[1];
int type = 3;
int degree = 31;
int separation = 3;
std::int32_t* front = &initialTable[1 + 3];
std::int32_t* rear = &initialTable[1];
std::int32_t* end = &initialTable[1 + 31];

std::uint32_t word(const std::int32_t* p) { return static_cast<std::uint32_t>(*p); }

// Records in the active buffer's type word where its rear tap stands.
void saveRearPosition() {
  // Type and offset share one word: type 3 with the rear tap at word 5 stores 5 * 5 + 3 = 28,
  // which setstate splits again by remainder and quotient.
  if (type == 0)
    state[-1] = type;
  else
    state[-1] = kTypes * static_cast<std::int32_t>(rear - state) + type;
}

void setType(int t) {
  type = t;
  degree = kShapes[t].degree;
  separation = kShapes[t].separation;
}

}  // namespace

std::int32_t* initstate(unsigned seed, std::int32_t* buffer, int n) {
  std::int32_t* previous = &state[-1];
  saveRearPosition();
  if (n < 8) {
    std::fprintf(stderr, "initstate: not enough state (%d bytes) with which to do jack; ignored.\n", n);
    return nullptr;
  }
  setType(n < 32 ? 0 : n < 64 ? 1 : n < 128 ? 2 : n < 256 ? 3 : 4);
  state = &buffer[1];
  end = &state[degree];
  // The new type, state and end must be in place by now, because srandom fills degree words and
  // then draws through random(), which wraps at end.
  srandom(seed);
  saveRearPosition();
  return previous;
}

std::int32_t* setstate(std::int32_t* buffer) {
  std::int32_t* previous = &state[-1];
  // Saving before buffer[0] is read lets the active buffer itself be passed in: its type word is
  // then up to date.
  saveRearPosition();
  const int newType = buffer[0] % kTypes;
  const int newRear = buffer[0] / kTypes;
  // A rear tap outside the state words would send every draw out of the buffer.
  if (newType < 0 || (newType != 0 && newRear >= kShapes[newType].degree)) {
    std::fprintf(stderr, "setstate: state info has been munged; not changed.\n");
    return previous;
  }
  setType(newType);
  state = &buffer[1];
  if (type != 0) {
    rear = &state[newRear];
    front = &state[(newRear + separation) % degree];
  }
  end = &state[degree];
  return previous;
}

void srandom(unsigned seed) {
  state[0] = static_cast<std::int32_t>(seed);
  if (type == 0) return;
  for (int i = 1; i < degree; ++i)
    state[i] = static_cast<std::int32_t>(kMultiplier * word(&state[i - 1]) + kIncrement);
  front = &state[separation];
  rear = &state[0];
  // These draws take both taps around the buffer ten times, so they end where they started; for
  // type 3 that is 310 discarded values.
  for (int i = 0; i < 10 * degree; ++i) random();
}

int random() {
  if (type == 0) {
    const std::uint32_t next = (kMultiplier * word(&state[0]) + kIncrement) & 0x7fffffffu;
    state[0] = static_cast<std::int32_t>(next);
    return static_cast<int>(next);
  }
  const std::uint32_t sum = word(front) + word(rear);
  *front = static_cast<std::int32_t>(sum);
  const int result = static_cast<int>(sum >> 1);
  // The taps never reach the end together, so at most one wraps per draw: with type 3, front at 30
  // and rear at 27 become 0 and 28.
  if (++front >= end) {
    front = state;
    ++rear;
  } else if (++rear >= end) {
    rear = state;
  }
  return result;
}

}  // namespace rng

RandomGenerator::RandomGenerator(unsigned seed) {
  // initstate returns the buffer that was active; setstate reactivates it and also stores this
  // generator's rear tap in its own type word.
  rng::setstate(rng::initstate(seed, state, kStateBytes));
  uniformScale_ = 1.0 / 2147483648.0;
  normalOffset_ = -5.0 * 2147483648.0;
  // A sum of ten draws has mean about 5 * 2^31 and standard deviation about 2^31 * sqrt(10 / 12),
  // which offset and scale remove; results stay within about 5.48 of 0.
  normalScale_ = std::sqrt(12.0) / (2147483648.0 * std::sqrt(10.0));
}

int RandomGenerator::drawOwn() {
  std::int32_t* previous = rng::setstate(state);
  const int value = rng::random();
  rng::setstate(previous);
  return value;
}

double RandomGenerator::uniform() { return drawOwn() * uniformScale_; }

double RandomGenerator::gaussian() {
  double sum = 0;
  for (int i = 0; i < 10; ++i) sum += drawOwn();
  return (sum + normalOffset_) * normalScale_;
}

RandomGenerator startupRandomGenerator(1);
