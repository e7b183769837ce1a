/*
 * Implements class identity as static records linked from each class to its parent, and the
 * default assignment between persistent objects. Assign hands the work to the source's AssignTo,
 * whose default raises the error on the destination.
 */
#include "rtl/Object.h"

#include "rtl/Exceptions.h"

namespace zk {

UnicodeString TClassInfo::ClassName() const { return UTF8ToString(Name); }

bool TClassInfo::InheritsFrom(const TClassInfo* Other) const noexcept {
  // Compares addresses, so each class needs exactly one record.
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == Other) return true;
  return false;
}

TClass TObject::StaticClass() noexcept {
  static const TClassInfo Info{"TObject", nullptr};
  return &Info;
}

TClass TObject::ClassType() const noexcept { return StaticClass(); }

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
