// Helpers of the shape tests: comparing recorded drawing calls with expected
// ones where numbers may differ in their last float digits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace zk {

// The tokens of a recorded call: its name and every argument piece between
// the separators ( ) [ ] and commas.
inline std::vector<std::string> ShapeCallTokens(const std::string& Line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : Line) {
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

inline bool ShapeCallIsNumber(const std::string& S, double& V) {
  if (S.empty() || S.rfind("0x", 0) == 0) return false;
  char* end = nullptr;
  V = std::strtod(S.c_str(), &end);
  return end == S.c_str() + S.size();
}

// True when the two call lines have the same structure and their numbers
// agree within Tolerance.
inline bool SameShapeCall(const std::string& Actual, const std::string& Expected, double Tolerance = 2e-3) {
  const std::vector<std::string> a = ShapeCallTokens(Actual), e = ShapeCallTokens(Expected);
  if (a.size() != e.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    double x = 0, y = 0;
    if (ShapeCallIsNumber(a[i], x) && ShapeCallIsNumber(e[i], y)) {
      if (!(std::fabs(x - y) <= Tolerance)) return false;
    } else if (a[i] != e[i]) {
      return false;
    }
  }
  return true;
}

inline std::string JoinShapeCalls(const std::vector<std::string>& Lines) {
  std::string s;
  for (const std::string& l : Lines) s += "  " + l + "\n";
  return s;
}

// Checks that Actual holds the calls of Expected, in order, numbers within tolerance.
inline ::testing::AssertionResult SameShapeCalls(const std::vector<std::string>& Actual,
                                            const std::vector<std::string>& Expected) {
  bool same = Actual.size() == Expected.size();
  for (size_t i = 0; same && i < Actual.size(); ++i) same = SameShapeCall(Actual[i], Expected[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "calls:\n" << JoinShapeCalls(Actual) << "expected:\n" << JoinShapeCalls(Expected);
}

}  // namespace zk
