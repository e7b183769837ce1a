#include "rtl/Object.h"

#include "rtl/Exceptions.h"

namespace zk {

UnicodeString TClassInfo::ClassName() const { return UTF8ToString(Name); }

TClass TObject::ClassType() const noexcept { return &ZKClassInfo; }

UnicodeString TObject::ClassName() const { return ClassType()->ClassName(); }

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

// Called on Dest, so the message names this object as the source.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  UnicodeString src = Source ? Source->ClassName() : UnicodeString(u"nil");
  throw EConvertError(u"Cannot assign a " + src + u" to a " + ClassName());
}

UnicodeString TPersistent::GetNamePath() const { return ClassName(); }

}  // namespace zk
