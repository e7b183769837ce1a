// The exception classes of the class library. Every exception carries a UTF-16
// message; what() gives it in UTF-8.
#pragma once

#include <exception>
#include <string>

#include "rtl/UString.h"

namespace zk {

class Exception : public std::exception {
 public:
  explicit Exception(UnicodeString Msg) : FMessage(std::move(Msg)), FUtf8(UTF8Encode(FMessage)) {}
  const UnicodeString& Message() const noexcept { return FMessage; }
  void SetMessage(UnicodeString Msg) { FMessage = std::move(Msg); FUtf8 = UTF8Encode(FMessage); }
  const char* what() const noexcept override { return FUtf8.c_str(); }
  // Name of the exception class, as hosts show it ("EConvertError").
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  UnicodeString FMessage;
  std::string FUtf8;
};

// Declares an exception class deriving from Base with the base's constructor.
#define ZK_DECLARE_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    const char* ClassName() const noexcept override { return #Name; }      \
  };

ZK_DECLARE_EXCEPTION(EAbort, Exception)
ZK_DECLARE_EXCEPTION(EConvertError, Exception)
ZK_DECLARE_EXCEPTION(EListError, Exception)
ZK_DECLARE_EXCEPTION(EStringListError, EListError)
ZK_DECLARE_EXCEPTION(EInvalidCast, Exception)
ZK_DECLARE_EXCEPTION(EInvalidOperation, Exception)
ZK_DECLARE_EXCEPTION(EInvalidPointer, Exception)
ZK_DECLARE_EXCEPTION(EArgumentException, Exception)
ZK_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ZK_DECLARE_EXCEPTION(ENotSupportedException, Exception)
ZK_DECLARE_EXCEPTION(EOutOfMemory, Exception)
ZK_DECLARE_EXCEPTION(EComponentError, Exception)
ZK_DECLARE_EXCEPTION(EThread, Exception)
ZK_DECLARE_EXCEPTION(EOSError, Exception)
// Arithmetic.
ZK_DECLARE_EXCEPTION(EIntError, Exception)
ZK_DECLARE_EXCEPTION(EDivByZero, EIntError)
ZK_DECLARE_EXCEPTION(ERangeError, EIntError)
ZK_DECLARE_EXCEPTION(EIntOverflow, EIntError)
ZK_DECLARE_EXCEPTION(EMathError, Exception)
ZK_DECLARE_EXCEPTION(EInvalidOp, EMathError)
ZK_DECLARE_EXCEPTION(EZeroDivide, EMathError)
ZK_DECLARE_EXCEPTION(EOverflow, EMathError)
ZK_DECLARE_EXCEPTION(EUnderflow, EMathError)
// Variants.
ZK_DECLARE_EXCEPTION(EVariantError, Exception)
ZK_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
ZK_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
ZK_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
// Streams and property streaming.
ZK_DECLARE_EXCEPTION(EStreamError, Exception)
ZK_DECLARE_EXCEPTION(EReadError, EStreamError)   // the filer family: reading a property stream
ZK_DECLARE_EXCEPTION(EWriteError, EStreamError)
ZK_DECLARE_EXCEPTION(EFOpenError, EStreamError)
ZK_DECLARE_EXCEPTION(EClassNotFound, EStreamError)
// The document component's own error class.
ZK_DECLARE_EXCEPTION(EScrivaneError, Exception)

}  // namespace zk
