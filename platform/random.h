// The one random number source of a program run, seeded once at start-up.
#pragma once
#include <cstdint>
#include <random>

namespace lv {

struct Random {
  explicit Random(uint32_t seed) : gen(seed) {}
  // A uniform value in [0, 1), as BASIC's RND.
  double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen); }
  // floor(next() * n) + 1: a value from 1 to n.
  int pick(int n) { return static_cast<int>(next() * n) + 1; }
  std::mt19937 gen;
};

}  // namespace lv
