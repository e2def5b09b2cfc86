/*
 * Converts doubles to and from 32-bit fixed-point words and moves them through streams. encode and
 * decode work with the exponent last accepted by setScale; writeDoubles picks it from the largest
 * magnitude and readDoubles takes it from the array header, in both cases before the first value
 * is converted. An exponent set for one array stays in force after the call.
 */
#include "numerics/BinaryNumbers.h"

#include <arpa/inet.h>

#include <cmath>

namespace binio {
namespace {

int exponent = kMaxExponent;
double upperLimit = 1;
double lowerLimit = -1;

double powerOfTwo(int g) { return double(std::int32_t(1) << g); }

void putWord(std::uint32_t networkOrder, std::ostream& os) {
  os.write(reinterpret_cast<const char*>(&networkOrder), 4);
}

std::int32_t toSigned(std::uint32_t hostOrder) {
  // Undoes two's complement without converting an out-of-range value: 0xFFFFFFFF inverts to 0 and
  // gives -1, while 0x80000000 gives -2147483647 - 1, which still fits.
  return hostOrder < 0x80000000u ? std::int32_t(hostOrder) : -std::int32_t(~hostOrder) - 1;
}

// Values are read in blocks so that a count larger than the stream holds
// never sizes the array beyond the data that actually arrives.
constexpr int kBlockValues = 4096;

}  // namespace

void setScale(int g) {
  if (g < 0 || g > kMaxExponent) return;
  if (g < 25) std::cerr << "Small " << g << "\n";
  exponent = g;
  // A value at the limit becomes 2^(30 - g) * 2^g = 2^30, so whatever encode has clamped fits a
  // signed 32-bit integer.
  upperLimit = powerOfTwo(kMaxExponent - g);
  lowerLimit = -upperLimit;
}

int currentExponent() { return exponent; }

std::uint32_t encode(double x) {
  if (x > upperLimit) {
    std::cerr << "Bad convert " << x << " " << upperLimit << "\n";
    x = upperLimit;
  } else if (x < lowerLimit) {
    std::cerr << "Bad convert " << x << " " << lowerLimit << "\n";
    x = lowerLimit;
  } else if (std::isnan(x)) {
    x = 0;  // a NaN has no fixed-point value; converting it would be undefined
  }
  const std::int32_t fixed = std::int32_t(std::trunc(x * powerOfTwo(exponent)));
  return htonl(std::uint32_t(fixed));
}

double decode(std::uint32_t stored) { return toSigned(ntohl(stored)) / powerOfTwo(exponent); }

bool writeDoubles(const Array<double>& values, std::ostream& os) {
  const int n = values.num();
  if (n == 0) {
    putWord(htonl(0), os);
    putWord(htonl(kMaxExponent), os);
    return bool(os);
  }
  // A NaN fails the comparison below and so has no influence on the exponent; encode stores it as
  // 0.
  double largest = 0;
  for (double v : values)
    if (std::fabs(v) > largest) largest = std::fabs(v);
  // Each step down doubles the limit and halves the resolution. For a largest magnitude of 5 the
  // limits 1, 2 and 4 are too small and 8 holds it, so g ends at 27.
  int g = kMaxExponent;
  while (g > 1 && largest > powerOfTwo(kMaxExponent - g)) --g;
  const bool fits = largest <= powerOfTwo(kMaxExponent - g);
  setScale(g);
  Array<std::uint32_t> stored(n);
  for (int i = 0; i < n; ++i) stored[i] = encode(values[i]);
  putWord(htonl(std::uint32_t(n)), os);
  putWord(htonl(std::uint32_t(g)), os);
  os.write(reinterpret_cast<const char*>(stored.begin()), std::streamsize(4) * n);
  return fits && bool(os);
}

bool readDoubles(Array<double>& values, std::istream& is) {
  values.clear();
  int count = 0, g = 0;
  if (!readInt(count, is) || !readInt(g, is)) return false;
  if (count < 0 || g < 0 || g > kMaxExponent) return false;
  setScale(g);
  std::uint32_t block[kBlockValues];
  for (int done = 0; done < count;) {
    const int want = count - done < kBlockValues ? count - done : kBlockValues;
    is.read(reinterpret_cast<char*>(block), std::streamsize(4) * want);
    // Only whole words count, so a fragment at the end of the stream is dropped. A count of 5000
    // is read as 4096 and then 904 words.
    const int got = int(is.gcount() / 4);
    values.setSize(done + got);
    for (int i = 0; i < got; ++i) values[done + i] = decode(block[i]);
    done += got;
    if (got < want) return false;
  }
  return true;
}

bool writeInt(int value, std::ostream& os) {
  putWord(htonl(std::uint32_t(value)), os);
  return bool(os);
}

bool readInt(int& value, std::istream& is) {
  std::uint32_t stored = 0;
  is.read(reinterpret_cast<char*>(&stored), 4);
  if (is.gcount() != 4) return false;
  value = toSigned(ntohl(stored));
  return true;
}

}  // namespace binio
