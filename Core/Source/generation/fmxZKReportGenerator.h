// The report generator. For now this header holds the error codes and the
// progress steps that a generation run reports; the generator component itself
// is added here as it is written.
#pragma once

#include <cstdint>

namespace zk {

// Every failure a generation run reports, in this order (their texts and groups
// live in expressions/fmxZKReportErrors.h).
enum TZKReportGeneratorError : uint8_t {
  zkrgeRuleInvalidRange,                  // 0
  zkrgeRuleOverlaps,                      // 1
  zkrgeNoQueryProcessor,                  // 2
  zkrgeQueryExecution,                    // 3
  zkrgeRecordCountIsRequired,             // 4
  zkrgeVariableUnknown,                   // 5
  zkrgeVariableInvalidValue,              // 6
  zkrgeVariableInvalidName,               // 7
  zkrgeVariableUnsupportedObject,         // 8
  zkrgeFieldUnknown,                      // 9
  zkrgeFieldInvalidValue,                 // 10
  zkrgeFieldUnsupportedType,              // 11
  zkrgeFieldUnknownType,                  // 12
  zkrgeFieldUnknownRule,                  // 13
  zkrgeInvalidTypeCast,                   // 14
  zkrgeInvalidFormatString,               // 15
  zkrgeCustomFieldTypeError,              // 16
  zkrgeCommandUnknown,                    // 17
  zkrgeCommandNeedsParam,                 // 18
  zkrgeCommandDoesNotNeedParam,           // 19
  zkrgeCommandWrongParamValue,            // 20
  zkrgeCommandSyntaxError,                // 21
  zkrgeCommandUnmatched,                  // 22
  zkrgeCommandMustBeInQuery,              // 23
  zkrgeCommandWrongContext,               // 24
  zkrgeCrossTabInvalid,                   // 25
  zkrgeCrossTabInvalidPosition,           // 26
  zkrgeCrossTabNoRules,                   // 27
  zkrgeCrossTabUnknownField,              // 28
  zkrgeCrossTabWrongContext,              // 29
  zkrgeCrossTabRecordDoesNotMatch,        // 30
  zkrgeCrossTabDuplicateRecords,          // 31
  zkrgeCrossTabKeyFieldInCrossTabColumn,  // 32
  zkrgeCrossTabNoCrossTabColumns,         // 33
  zkrgeCrossTabTooManyColumns,            // 34
  zkrgeCrossTabTooManyTotalColumns,       // 35
  zkrgeFuncParenthesisExpected,           // 36
  zkrgeFuncUnknown,                       // 37
  zkrgeFuncBadParam,                      // 38
  zkrgeFuncMustBeInCrossTabSummary,       // 39
  zkrgeFuncCannotBeCalculated,            // 40
  zkrExpressionParserError,               // 41
  zkrExpressionEvaluationError,           // 42
  zkrgeInternalError                      // 43
};

// The number of generator error codes.
constexpr int ZKReportGeneratorErrorCount = 44;

// The steps of one data query that progress reports name.
enum TZKReportProgressStep : uint8_t { zkrpsExecutingQuery, zkrpsApplying, zkrpsFinished };

}  // namespace zk
