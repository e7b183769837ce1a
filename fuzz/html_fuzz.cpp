// Fuzzes the HTML reader: a load succeeds, and what it loaded can be written
// again, or it raises and leaves the target exactly as it was.
#include "doc_fuzz_support.h"
#include "scrivane/HtmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  zk::fuzz::Run(Data, Size, &zk::LoadHTMLBytesIntoZKData);
  return 0;
}
