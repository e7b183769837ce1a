/*
 * Throws the index error that both list templates share.
 */
#include "rtl/Lists.h"

#include <string>

namespace zk {

void RaiseListIndexError(int Index) {
  throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
}

}  // namespace zk
