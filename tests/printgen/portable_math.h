#pragma once
// Arctangent and cosine from additions, multiplications, divisions and square roots only, so
// that a print comes out the same on every compiler and C library.

#include <cmath>

namespace fp::printgen {

inline constexpr double kPi = 3.14159265358979323846;

// atan(z) for any z: two half-angle steps bring |z| below 0.2, then the series.
inline double Atan(double z) {
  const bool negative = z < 0;
  double a = negative ? -z : z;
  const bool inverted = a > 1;
  if (inverted) a = 1 / a;
  for (int i = 0; i < 2; ++i) a = a / (1 + std::sqrt(1 + a * a));
  const double a2 = a * a;
  double term = a;
  double sum = 0;
  for (int k = 0; k < 10; ++k) {
    sum += (k % 2 == 0 ? term : -term) / (2 * k + 1);
    term *= a2;
  }
  double result = 4 * sum;
  if (inverted) result = kPi / 2 - result;
  return negative ? -result : result;
}

// The angle of (x, y), -pi..pi.
inline double Atan2(double y, double x) {
  if (x > 0) return Atan(y / x);
  if (x < 0) return y >= 0 ? Atan(y / x) + kPi : Atan(y / x) - kPi;
  if (y > 0) return kPi / 2;
  if (y < 0) return -kPi / 2;
  return 0;
}

inline double Cos(double a) {
  const double turn = 2 * kPi;
  const double turns = a / turn;
  const double whole =
      static_cast<double>(static_cast<long long>(turns + (turns < 0 ? -0.5 : 0.5)));
  a -= whole * turn;  // now within -pi..pi
  const double a2 = a * a;
  double term = 1;
  double sum = 0;
  for (int k = 0; k < 14; ++k) {
    sum += term;
    term *= -a2 / ((2 * k + 1) * (2 * k + 2));
  }
  return sum;
}

inline double Sin(double a) { return Cos(a - kPi / 2); }

}  // namespace fp::printgen
