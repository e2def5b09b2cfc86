/*
 * Checks a random generator whose state lives in a buffer supplied by the caller, and a generator
 * object with a state of its own. initstate seeds a buffer and makes it active, setstate switches
 * to one seeded before, and both return the buffer that was active until then. The active buffer
 * is global, so each test puts the earlier one back before its local arrays go out of scope;
 * otherwise later draws would use dead stack memory.
 */
#include "numerics/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<int> draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(rng::random());
  return values;
}

// Drawn while static objects are set up, before any test touches the state.
const std::vector<int> pristineDraws = draw(40);

TEST(RandomTest, InitialStateIsTheStateSeededWithOne) {
  // 32 words are 128 bytes, the size that selects type 3 with 31 state words after the type word.
  std::int32_t buffer[32];
  std::int32_t* previous = rng::initstate(1, buffer, 128);
  EXPECT_EQ(draw(40), pristineDraws);
  rng::setstate(previous);
}

// The buffer size picks the type; the degree shows in which words seeding
// touches and the taps in the lagged-Fibonacci relation of the outputs.
TEST(RandomTest, BufferSizeChoosesTypeDegreeAndSeparation) {
  struct Case {
    int bytes, type, degree, separation;
  };
  const Case cases[] = {{8, 0, 0, 0},    {31, 0, 0, 0},    {32, 1, 7, 3},   {63, 1, 7, 3},
                        {64, 2, 15, 1},  {127, 2, 15, 1},  {128, 3, 31, 3}, {255, 3, 31, 3},
                        {256, 4, 63, 1}, {1000, 4, 63, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The fill pattern reveals which words seeding writes. The largest type uses the type word and
    // 63 state words, so 80 words leave room for the untouched one checked below.
    std::vector<std::int32_t> buffer(80, 0x55555555);
    std::int32_t* previous = rng::initstate(12345, buffer.data(), c.bytes);
    EXPECT_EQ(buffer[0], c.type);  // the rear tap is back at word 0 after seeding
    // Type 0 has degree 0 but still keeps one state word, directly after the type word.
    const int lastUsed = c.type == 0 ? 1 : c.degree;
    EXPECT_NE(buffer[lastUsed], 0x55555555);
    EXPECT_EQ(buffer[lastUsed + 1], 0x55555555);
    if (c.type == 0) {
      EXPECT_EQ(buffer[1], 12345);
    } else {
      const std::vector<int> out = draw(300);
      for (int n = c.degree; n < 300; ++n) {
        // Each state word is the sum of the words degree and separation steps back, and an output
        // is that word without its lowest bit. The lost bits can carry, so the outputs' difference
        // is 0 or 1 modulo 2^31; unsigned arithmetic makes the wrap well defined.
        const unsigned lagged = unsigned(out[n]) - unsigned(out[n - c.degree]) - unsigned(out[n - c.separation]);
        EXPECT_LE(lagged & 0x7fffffffu, 1u) << n;  // only the dropped low bit may carry
      }
    }
    rng::setstate(previous);
  }
}

TEST(RandomTest, LinearCongruentialTypeSeededWithOne) {
  std::int32_t buffer[4];
  std::int32_t* previous = rng::initstate(1, buffer, 16);
  // The first draw is 1103515245 * 1 + 12345 = 1103527590. The second applies the same step to it
  // and keeps the low 31 bits.
  EXPECT_EQ(draw(2), (std::vector<int>{1103527590, int((1103515245u * 1103527590u + 12345u) & 0x7fffffffu)}));
  rng::setstate(previous);
}

TEST(RandomTest, SetstateResumesABufferWhereItWasLeft) {
  std::int32_t reference[32], first[32], second[16];
  std::int32_t* original = rng::initstate(7, reference, 128);
  const std::vector<int> expected = draw(60);

  rng::initstate(7, first, 128);
  std::vector<int> got = draw(25);
  // Switching away must preserve the position reached in first after 25 draws. The 11 draws from
  // second may not disturb it, so 35 more complete the 60 expected.
  EXPECT_EQ(rng::initstate(9, second, 64), first);
  draw(11);
  EXPECT_EQ(rng::setstate(first), second);
  const std::vector<int> rest = draw(35);
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, expected);
  rng::setstate(original);
}

TEST(RandomTest, BadBuffersAreReportedAndChangeNothing) {
  std::int32_t reference[32], active[32];
  std::int32_t* original = rng::initstate(3, reference, 128);
  const std::vector<int> expected = draw(6);
  rng::initstate(3, active, 128);
  std::vector<int> got = draw(2);

  std::int32_t tiny[2] = {0, 0};
  testing::internal::CaptureStderr();
  // 8 bytes is the smallest usable size, so 7 is refused with a null result and active stays in
  // use.
  EXPECT_EQ(rng::initstate(5, tiny, 7), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "initstate: not enough state (7 bytes) with which to do jack; ignored.\n");
  // A draw after each refused call shows that the sequence goes on without a skipped or repeated
  // value: 2 + 1 + 2 + 1 = 6.
  got.push_back(rng::random());

  // A negative type word, and a rear tap beyond the 31 state words of type 3.
  for (std::int32_t typeWord : {-1, 3 + 5 * 31}) {
    // Word 0 holds the type plus 5 times the rear tap's offset, so 3 + 5 * 31 points one past the
    // last valid offset, 30.
    std::int32_t munged[32] = {typeWord};
    testing::internal::CaptureStderr();
    EXPECT_EQ(rng::setstate(munged), active);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "setstate: state info has been munged; not changed.\n");
    got.push_back(rng::random());
  }
  got.push_back(rng::random());
  EXPECT_EQ(got, expected);
  rng::setstate(original);
}

TEST(RandomTest, GeneratorLeavesTheActiveSequenceAlone) {
  std::int32_t reference[32], active[32];
  std::int32_t* original = rng::initstate(11, reference, 128);
  const std::vector<int> expected = draw(8);
  rng::initstate(11, active, 128);
  std::vector<int> got = draw(4);

  RandomGenerator generator(1);
  std::int32_t seededWithOne[32];
  rng::initstate(1, seededWithOne, 128);
  // Seeding the comparison buffer made it active, so the tested sequence has to be resumed before
  // the generator object draws.
  rng::setstate(active);
  EXPECT_EQ(std::vector<std::int32_t>(generator.stateWords(), generator.stateWords() + 32),
            std::vector<std::int32_t>(seededWithOne, seededWithOne + 32));

  double sum = 0, sumSquares = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const double u = generator.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double g = generator.gaussian();
    sum += g;
    sumSquares += g * g;
  }
  // For 4000 independent draws the standard error is about 0.016 for the mean and 0.022 for the
  // mean square, so the bounds are between three and four of these wide. The seed is fixed, so the
  // result repeats from run to run.
  EXPECT_NEAR(sum / n, 0.0, 0.06);
  EXPECT_NEAR(sumSquares / n, 1.0, 0.08);

  const std::vector<int> rest = draw(4);
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, expected);
  rng::setstate(original);
}

}  // namespace
