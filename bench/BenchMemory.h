// Peak-memory figures shared by the benchmarks.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zkbench {

// Resets the peak resident size to the current size (Linux 4.0 and later);
// false when the system does not allow it.
inline bool ResetPeakRss() {
  std::ofstream f("/proc/self/clear_refs");
  if (!f) return false;
  f << "5";
  f.flush();
  return static_cast<bool>(f);
}

// The peak resident size in MiB: VmHWM (since the last reset), or the
// process's lifetime peak where /proc is not available.
inline double PeakRssMiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // in kB
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The resident size now, in MiB (0 where /proc is not available).
inline double CurrentRssMiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double v = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) v = std::atof(line + 6) / 1024.0;
  std::fclose(f);
  return v;
}

}  // namespace zkbench
