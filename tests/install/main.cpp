// A host built against the installed library: it generates a one-line
// report and prints it, and fails unless the text is the expected one.
#include <cstdio>
#include <cstring>

#include "generation/fmxZKReportGenerator.h"
#include "rtl/UString.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

int main() {
  zk::TCustomScrivane doc;
  doc.GetZKData()->AddNLW(u"{$set %n = 6}{=%n*7} is {=spellnumber(%n*7,\"\",\"\")}", 0, 0);
  zk::TZKReportGenerator gen;
  if (!gen.Execute(&doc, false)) {
    std::fprintf(stderr, "consumer: the generation failed\n");
    return 1;
  }
  const std::string text = zk::UTF8Encode(doc.GetZKData()->GetAllText());
  std::printf("consumer: %s\n", text.c_str());
  return text == "42 is forty two" ? 0 : 1;
}
