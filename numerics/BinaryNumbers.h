#pragma once
// A byte-order-independent binary form for numbers: 32-bit big-endian
// integers, and arrays of doubles stored as 32-bit big-endian fixed-point
// values with one binary scale exponent per array.
//
// Array layout: count n, exponent g (30 for an empty array), then n values
// trunc(x * 2^g). The scale in use is process-wide, shared by both directions.

#include <cstdint>
#include <iostream>

#include "utils/Mesh_Array.h"

namespace binio {

constexpr int kMaxExponent = 30;

// Makes g (0 ... 30) the current exponent, with limits +-2^(30 - g); reports
// "Small g" for g < 25. An exponent outside the scale table is ignored.
void setScale(int g);
int currentExponent();

// x, clamped to the current limits (with a "Bad convert" report), as a
// fixed-point value in network byte order.
std::uint32_t encode(double x);
// A fixed-point value in network byte order back to a double.
double decode(std::uint32_t stored);

// Writes the array with the finest exponent that holds its largest magnitude;
// false when even exponent 1 does not (the values are clamped) or the stream
// fails.
bool writeDoubles(const Array<double>& values, std::ostream& os);
// Reads an array. False, with the array emptied, for a short header, a
// negative count or an exponent outside 0 ... 30; false, with the values that
// arrived complete, for a short body.
bool readDoubles(Array<double>& values, std::istream& is);

bool writeInt(int value, std::ostream& os);
// True when all 4 bytes arrived.
bool readInt(int& value, std::istream& is);

}  // namespace binio
