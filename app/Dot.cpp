/*
 * Gives each default-constructed dot the next id, starting at 0.
 */
#include "app/Dot.h"

namespace {
std::int32_t dotsConstructed = 0;
}

Dot::Dot() : id(dotsConstructed++) {}
