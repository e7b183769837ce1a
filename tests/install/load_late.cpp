// A host that loads the installed library late, with dlopen, as hosts of
// plug-ins do: the library must not need room that only a program's start-up
// can give it (such as a static thread-local block of its own).
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_late <library file>\n");
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "load_late: %s\n", dlerror());
    return 1;
  }
  dlclose(lib);
  return 0;
}
