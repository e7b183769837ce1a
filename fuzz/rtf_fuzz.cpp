// Fuzzes the RTF reader: a load succeeds, and what it loaded can be written
// again, or it raises and leaves the target exactly as it was.
//   build-fuzz/rtf_fuzz corpus/ fuzz/rtf_seeds/
// The seeds hold inputs that once overflowed the reader's or the writer's
// integers (cell edges and shifts at the end of the 32-bit range).
#include "doc_fuzz_support.h"
#include "scrivane/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  zk::fuzz::Run(Data, Size, &zk::LoadRTFBytesIntoZKData);
  return 0;
}
