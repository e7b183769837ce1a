// Fuzzes the DocX reader. Raw inputs exercise the zip reader; inputs that
// start with "X" are taken as the XML of word/document.xml (after the "X")
// and packed into a package first, so that the XML paths are reached too.
#include <string>

#include <zip.h>

#include "doc_fuzz_support.h"
#include "scrivane/DocxReader.h"

namespace {

std::string Pack(const uint8_t* Data, size_t Size) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* z = src ? zip_open_from_source(src, ZIP_TRUNCATE, &err) : nullptr;
  std::string out;
  if (!z) {
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return out;
  }
  zip_source_keep(src);
  static const char kTypes[] = "<Types/>";
  zip_file_add(z, "[Content_Types].xml", zip_source_buffer(z, kTypes, sizeof kTypes - 1, 0), 0);
  zip_file_add(z, "word/document.xml", zip_source_buffer(z, Data, Size, 0), 0);
  zip_file_add(z, "word/styles.xml", zip_source_buffer(z, Data, Size, 0), 0);
  zip_file_add(z, "word/numbering.xml", zip_source_buffer(z, Data, Size, 0), 0);
  zip_close(z);
  if (zip_source_open(src) == 0) {
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_source_read(src, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    zip_source_close(src);
  }
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 0 && Data[0] == 'X') {
    const std::string package = Pack(Data + 1, Size - 1);
    zk::fuzz::Run(reinterpret_cast<const uint8_t*>(package.data()), package.size(), &zk::LoadDocXBytesIntoZKData);
  } else {
    zk::fuzz::Run(Data, Size, &zk::LoadDocXBytesIntoZKData);
  }
  return 0;
}
