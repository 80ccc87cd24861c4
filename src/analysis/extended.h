// Arithmetic in the program's precision model: the operations of one
// expression are carried out in extended precision (long double, a 64-bit
// significand on x86-64) and the result is rounded to double when stored.
// Rounding first to 64 bits and then to 53 is not always the same as one
// rounding to 53, so even a single addition goes through long double.
#pragma once

namespace qv {

using Extended = long double;

// a + b, formed in extended precision and stored as a double.
inline double addStored(double a, double b) {
    return static_cast<double>(static_cast<Extended>(a) + static_cast<Extended>(b));
}

}  // namespace qv
