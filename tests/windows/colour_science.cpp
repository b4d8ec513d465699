/*
 * Measures colours for the palette tests. sRGB bytes are first made linear. From there they either
 * become CIELAB, through XYZ scaled to the D65 white, or they are multiplied by one of three
 * dichromacy matrices and encoded back to bytes. DeltaE2000 compares two Lab values.
 * SmallestDifference chains Simulate, ToLab and DeltaE2000 over every pair in a list. None of the
 * functions keeps state, so they can be called in any order.
 */
#include "colour_science.h"

#include <algorithm>
#include <cmath>

namespace shm {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Undoes the sRGB transfer curve, with a straight segment up to 0.04045 and a 2.4 power above it;
// byte 0 gives 0.0 and byte 255 gives 1.0.
double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Inverse of Linear. The first clamp keeps out-of-range matrix results in 0..1 before pow and the
// byte cast. For example, 0.5 gives 1.055 × 0.749 − 0.055 ≈ 0.735, times 255 ≈ 187.5, which rounds
// to 188.
std::uint8_t Encoded(double linear) {
  const double l = std::clamp(linear, 0.0, 1.0);
  const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

// At t = d³ both branches give 6/29, since the linear one is d/3 + 4/29, so the curve stays
// continuous where it switches to the cube root.
double LabF(double t) {
  constexpr double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes 2009, severity 1.
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

// X and Z are divided by the white's X and Z, so sRGB white (255, 255, 255) gives x = y = z ≈ 1,
// and therefore L = 100 with a and b ≈ 0.
Lab ToLab(Rgb colour) {
  const double r = Linear(colour.r);
  const double g = Linear(colour.g);
  const double b = Linear(colour.b);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabF(x);
  const double fy = LabF(y);
  const double fz = LabF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Every step treats the two colours alike, so swapping them changes the result only by rounding;
// the test checks both orders.
double DeltaE2000(const Lab& first, const Lab& second) {
  const double c1 = std::hypot(first.a, first.b);
  const double c2 = std::hypot(second.a, second.b);
  const double cBar7 = std::pow((c1 + c2) / 2.0, 7.0);
  const double g = 0.5 * (1.0 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * first.a;
  const double a2 = (1.0 + g) * second.a;
  const double cp1 = std::hypot(a1, first.b);
  const double cp2 = std::hypot(a2, second.b);
  // Hue in degrees within [0, 360). A colour with no chroma is given hue 0 by rule.
  const auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1 = hue(first.b, a1);
  const double h2 = hue(second.b, a2);

  const double dL = second.L - first.L;
  const double dC = cp2 - cp1;
  double dh = 0.0;
  // If either chroma is zero, dh stays 0 and so does dH. Otherwise the difference is wrapped into
  // [−180, 180]: h1 = 350 and h2 = 10 give −340 + 360 = 20.
  if (cp1 * cp2 != 0.0) {
    dh = h2 - h1;
    if (dh > 180.0) dh -= 360.0;
    if (dh < -180.0) dh += 360.0;
  }
  const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));

  const double lBar = (first.L + second.L) / 2.0;
  const double cpBar = (cp1 + cp2) / 2.0;
  // With a zero chroma the mean hue is simply the sum. Otherwise it is averaged the short way
  // round: 350 and 10 differ by 340 and their sum 360 is not below 360, so hBar = (360 − 360) / 2
  // = 0.
  double hBar = h1 + h2;
  if (cp1 * cp2 != 0.0) {
    if (std::abs(h1 - h2) <= 180.0)
      hBar = (h1 + h2) / 2.0;
    else if (h1 + h2 < 360.0)
      hBar = (h1 + h2 + 360.0) / 2.0;
    else
      hBar = (h1 + h2 - 360.0) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Radians(hBar - 30.0)) + 0.24 * std::cos(Radians(2.0 * hBar)) +
                   0.32 * std::cos(Radians(3.0 * hBar + 6.0)) -
                   0.20 * std::cos(Radians(4.0 * hBar - 63.0));
  // Peaks at 30 when hBar is 275 and fades within a few tens of degrees, so rT, which couples the
  // chroma and hue terms, matters only for blues.
  const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
  const double cpBar7 = std::pow(cpBar, 7.0);
  const double rC = 2.0 * std::sqrt(cpBar7 / (cpBar7 + std::pow(25.0, 7.0)));
  const double sL = 1.0 + 0.015 * (lBar - 50.0) * (lBar - 50.0) /
                              std::sqrt(20.0 + (lBar - 50.0) * (lBar - 50.0));
  const double sC = 1.0 + 0.045 * cpBar;
  const double sH = 1.0 + 0.015 * cpBar * t;
  const double rT = -std::sin(Radians(2.0 * dTheta)) * rC;
  const double l = dL / sL;
  const double c = dC / sC;
  const double h = dH / sH;
  // The max with 0 stops rounding in the rT cross term from taking the square root of a negative.
  return std::sqrt(std::max(0.0, l * l + c * c + h * h + rT * c * h));
}

// Normal returns the bytes unchanged, and any value other than Protanopia or Deuteranopia takes
// the tritanopia matrix. Each row of all three matrices sums to 1, so a grey maps to itself apart
// from rounding.
Rgb Simulate(Rgb colour, Vision vision) {
  if (vision == Vision::Normal) return colour;
  const Matrix& m = vision == Vision::Protanopia     ? kProtanopia
                    : vision == Vision::Deuteranopia ? kDeuteranopia
                                                     : kTritanopia;
  const std::array<double, 3> in = {Linear(colour.r), Linear(colour.g), Linear(colour.b)};
  std::array<double, 3> out{};
  for (std::size_t i = 0; i < 3; ++i)
    out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
  return {Encoded(out[0]), Encoded(out[1]), Encoded(out[2])};
}

// Compares count × (count − 1) / 2 pairs, which is 28 for eight colours. With fewer than two
// colours there is no pair, and 1e9 comes back.
double SmallestDifference(const Rgb* colours, std::size_t count, Vision vision) {
  double smallest = 1e9;
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = i + 1; j < count; ++j)
      smallest = std::min(smallest, DeltaE2000(ToLab(Simulate(colours[i], vision)),
                                               ToLab(Simulate(colours[j], vision))));
  return smallest;
}

}  // namespace shm
