/*
 * Builds the Thai message table: the list of Thai texts, keyed by message constant, is laid over
 * the English table and the result is registered under the name "Thai". The getter, the start-up
 * function and the shut-down function all reach one function-local static through Table(), so they
 * work on the same object. Start-up has to run before texts are read through the getter, and
 * shut-down after the last reader has finished, because the getter checks neither.
 */
#include "localization/languages/Fmxkxalutf8_thai.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&รายงาน"},
    {kxm_pgs_Executing, u"กำลังเรียกใช้คิวรีข้อมูล"},
    {kxm_pgs_Applying, u"กำลังนำคิวรีไปใช้กับแม่แบบ"},
    {kxm_gen_UnknownVariable, u"ไม่รู้จักตัวแปร “%s”"},
    {kxm_gen_InvalidVariableValue, u"ค่าในตัวแปร “%s” ไม่ถูกต้อง"},
    {kxm_gen_UnknownTableGenerationRule, u"ไม่รู้จักกฎ “%s”"},
    {kxm_gen_UnknownField, u"ไม่รู้จักฟิลด์ “%s”"},
    {kxm_gen_InvalidFieldValue, u"ค่าในฟิลด์ “%s” ไม่ถูกต้องหรือไม่รองรับ"},
    {kxm_gen_UnsupportedFieldType, u"ไม่รองรับชนิดของฟิลด์ “%s”"},
    {kxm_gen_TypeOrFormatError, u"ชนิดหรือรูปแบบไม่ถูกต้องใน %s"},
    {kxm_gen_ErrorInExpression, u"นิพจน์ผิดพลาด"},
    {kxm_gen_True, u"จริง"},
    {kxm_gen_False, u"เท็จ"},
    {kxm_et_RuleError, u"ข้อผิดพลาดของกฎการสร้างแถว"},
    {kxm_et_QueryError, u"ข้อผิดพลาดในการเรียกใช้คิวรี"},
    {kxm_et_DataFieldError, u"ข้อผิดพลาดของฟิลด์ข้อมูล"},
    {kxm_et_FieldError, u"ข้อผิดพลาดของฟิลด์"},
    {kxm_et_VariableError, u"ข้อผิดพลาดของตัวแปร"},
    {kxm_et_CommandError, u"ข้อผิดพลาดของคำสั่ง"},
    {kxm_et_CrossTabError, u"ข้อผิดพลาดของตารางไขว้"},
    {kxm_et_FunctionError, u"ข้อผิดพลาดของฟังก์ชัน"},
    {kxm_et_ExpressionError, u"ข้อผิดพลาดของนิพจน์"},
    {kxm_err_RuleInvalidRange, u"ช่วงแถวหรือคอลัมน์ไม่ถูกต้อง"},
    {kxm_err_RuleOverlaps, u"แถวซ้อนทับกัน"},
    {kxm_err_NoQueryProcessor, u"ไม่สามารถสร้างตัวประมวลผลคิวรีสำหรับ %s"},
    {kxm_err_QueryExecution, u"ข้อผิดพลาดในการเรียกใช้ %s"},
    {kxm_err_RecordCountIsRequired, u"รายงานชนิดนี้ต้องทราบจำนวนระเบียนก่อนดึงระเบียน"},
    {kxm_err_VariableUnknown, u"ไม่รู้จักตัวแปร %s"},
    {kxm_err_VariableInvalidValue, u"ค่าไม่ถูกต้องสำหรับ %s"},
    {kxm_err_VariableInvalidName, u"ชื่อไม่ถูกต้อง %s"},
    {kxm_err_VariableUnsupportedObject, u"ไม่รองรับออบเจกต์ใน %s"},
    {kxm_err_FieldUnknown, u"ไม่รู้จักฟิลด์ %s"},
    {kxm_err_FieldInvalidValue, u"ค่าไม่ถูกต้องใน %s"},
    {kxm_err_FieldUnsupportedType, u"ไม่รองรับชนิดฟิลด์สำหรับ %s"},
    {kxm_err_FieldUnknownType, u"ชนิดไม่ถูกต้องใน %s"},
    {kxm_err_FieldUnknownRule, u"ไม่รู้จักกฎการสร้างแถวในฟิลด์ %s"},
    {kxm_err_InvalidTypeCast, u"การแปลงชนิดไม่ถูกต้องใน %s"},
    {kxm_err_InvalidFormatString, u"สตริงรูปแบบไม่ถูกต้อง %s"},
    {kxm_err_CustomFieldTypeError, u"ข้อมูลหรือสตริงรูปแบบไม่ถูกต้องสำหรับชนิดฟิลด์ที่กำหนดเอง"},
    {kxm_err_CommandUnknown, u"ไม่รู้จักคำสั่ง %s"},
    {kxm_err_CommandNeedsParam, u"ต้องมีพารามิเตอร์ใน %s"},
    {kxm_err_CommandDoesNotNeedParam, u"คำสั่งนี้ต้องไม่มีพารามิเตอร์: %s"},
    {kxm_err_CommandWrongParamValue, u"ค่าพารามิเตอร์ไม่ถูกต้อง: %s"},
    {kxm_err_CommandSyntaxError, u"ไวยากรณ์ผิดพลาด %s"},
    {kxm_err_CommandUnmatched, u"คำสั่งไม่มีคู่ %s"},
    {kxm_err_CommandMustBeInQuery, u"คำสั่งต้องอยู่ในเนื้อหาที่คิวรีมีผล: %s"},
    {kxm_err_CommandWrongContext, u"คำสั่งไม่ถูกต้องในบริบทนี้: %s"},
    {kxm_err_CrossTabInvalid, u"การกำหนดตารางไขว้ไม่ถูกต้อง"},
    {kxm_err_CrossTabInvalidPosition, u"ตำแหน่งส่วนหัวตารางไขว้ไม่ถูกต้อง"},
    {kxm_err_CrossTabNoRules, u"ต้องมีกฎการสร้างแถวอย่างน้อยหนึ่งกฎ"},
    {kxm_err_CrossTabUnknownField, u"ไม่รู้จักฟิลด์ %s"},
    {kxm_err_CrossTabWrongContext, u"ฟิลด์ตารางไขว้ต้องอยู่ในส่วนหัวตารางไขว้"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"ระเบียนไม่ตรงกับคอลัมน์ของตารางไขว้ (จะถูกข้าม)"},
    {kxm_err_CrossTabDuplicateRecords, u"มีระเบียนสองรายการขึ้นไปตรงกับเซลล์ตารางไขว้เดียวกัน (จะข้ามทั้งหมดยกเว้นรายการแรก)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"ใช้ฟิลด์เดียวกันเป็นทั้งฟิลด์คีย์และฟิลด์ส่วนหัวตารางไขว้: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"ไม่มีคอลัมน์"},
    {kxm_err_CrossTabTooManyColumns, u"คอลัมน์ในกลุ่มมากเกินไป"},
    {kxm_err_CrossTabTooManyTotalColumns, u"คอลัมน์ทั้งหมดมากเกินไป"},
    {kxm_err_FuncParenthesisExpected, u"ต้องมีวงเล็บใน %s"},
    {kxm_err_FuncUnknown, u"ไม่รู้จักฟังก์ชัน %s"},
    {kxm_err_FuncBadParam, u"พารามิเตอร์ไม่ถูกต้องใน %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"ฟังก์ชันต้องอยู่ในแถวหรือคอลัมน์สรุปของตารางไขว้"},
    {kxm_err_FunCannotBeCalculated, u"ไม่สามารถคำนวณฟังก์ชัน %s"},
    {kxm_err_ExprParser, u"%s ใน “%s” ที่ตำแหน่ง %d"},
    {kxm_err_ExprEvaluator, u"%s ใน “%s” ที่ตำแหน่ง %d"},
    {kxm_err_InternalError, u"ข้อผิดพลาดภายใน"},
    {kxm_perr_NoExponent, u"ต้องมีเลขชี้กำลัง"},
    {kxm_perr_UnterminatedString, u"สตริงไม่สิ้นสุด"},
    {kxm_perr_UnterminatedIdentifier, u"ตัวระบุไม่สิ้นสุด"},
    {kxm_perr_BinaryOperationExpected, u"ต้องมีการดำเนินการทวิภาค"},
    {kxm_perr_OperandExpected, u"ต้องมีตัวถูกดำเนินการ"},
    {kxm_perr_FunRequiresBracket, u"การเรียกฟังก์ชันต้องมี “(”"},
    {kxm_perr_UnexpectedArgDelimiter, u"“,” ที่ไม่คาดคิด"},
    {kxm_perr_UnmatchedCloseBracket, u"“)” ไม่มีคู่"},
    {kxm_perr_UnmatchedOpenBracket, u"“(” ไม่มีคู่"},
    {kxm_perr_ArgumentExpected, u"ต้องมีอาร์กิวเมนต์ของฟังก์ชัน"},
    {kxm_perr_WrongArgumentCount, u"จำนวนอาร์กิวเมนต์ไม่ถูกต้อง"},
    {kxm_perr_TooManyNestedFunctionCalls, u"การเรียกฟังก์ชันซ้อนกันมากเกินไป"},
    {kxm_perr_EmptyExpression, u"ต้องมีนิพจน์"},
    {kxm_eerr_WrongOperandType, u"ชนิดตัวถูกดำเนินการไม่ถูกต้อง"},
    {kxm_eerr_WrongArgumentType, u"ชนิดอาร์กิวเมนต์ไม่ถูกต้อง"},
    {kxm_eerr_DivisionByZero, u"การหารด้วยศูนย์"},
    {kxm_eerr_CompareMismatchedOperands, u"ตัวถูกดำเนินการเปรียบเทียบกันไม่ได้"},
    {kxm_eerr_NumOverflow, u"ข้อผิดพลาดค่าล้น"},
    {kxm_eerr_ArgumentOutOfRange, u"อาร์กิวเมนต์ของฟังก์ชันอยู่นอกช่วง"},
    {kxm_log_GenStarted, u"เริ่มสร้างรายงานแล้ว"},
    {kxm_log_GenCompleted, u"สร้างรายงานเสร็จแล้ว"},
    {kxm_log_GenFailed, u"สร้างรายงานไม่สำเร็จ"},
    {kxm_log_TooManyErrors, u"ข้อผิดพลาดมากเกินไป"},
    {kxm_ri_ReportQueries, u"คิวรีของรายงาน"},
    {kxm_ri_Valid, u"ถูกต้อง"},
    {kxm_ri_Yes, u"ใช่"},
    {kxm_ri_No, u"ไม่"},
    {kxm_ri_RowGenerationRule, u"กฎการสร้างแถวของตาราง"},
    {kxm_ri_LevelN, u"(ระดับ %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"ฟิลด์คีย์สำหรับแถวของตารางไขว้"},
    {kxm_ri_WholeDocument, u"ทั้งเอกสาร"},
    {kxm_ri_CrossTabHeaderAndColumns, u"ส่วนหัวและคอลัมน์ของตารางไขว้"},
    {kxm_ri_ColsFromSourceData, u"คอลัมน์สร้างจากข้อมูลเดียวกับแถว"},
    {kxm_ri_ColsFromSourceDataIndep, u"คอลัมน์สร้างจากข้อมูลเดียวกับแถว ระดับต่าง ๆ ไม่ขึ้นต่อกัน"},
    {kxm_ri_ColsFromSourceDataGroup, u"คอลัมน์สร้างจากข้อมูลเดียวกับแถว เฉพาะชุดค่าที่มีอยู่"},
    {kxm_ri_ColsDataQueryIndep, u"คอลัมน์สร้างโดยใช้คิวรีข้อมูล โดยไม่ขึ้นต่อกัน"},
    {kxm_ri_ColsDataQuery, u"คอลัมน์สร้างโดยใช้คิวรีข้อมูล"},
    {kxm_ri_ColsDataQueryCascade, u"คอลัมน์สร้างโดยใช้คิวรีข้อมูล ระดับล่างขึ้นกับระดับบน"},
    {kxm_ri_ColsRange, u"คอลัมน์สร้างจากช่วงของค่า"},
    {kxm_ri_CrossTabLevelN, u"ระดับ %s"},
    {kxm_ri_UndefinedField, u"(ฟิลด์ที่ไม่ได้กำหนด)"},
    {kxm_ri_Field_, u"ฟิลด์ “%s”"},
    {kxm_ri_AndCaptionField_, u" และฟิลด์คำอธิบาย “%s”"},
    {kxm_ri_From1stRGR, u" จากกฎการสร้างแถวแรก"},
    {kxm_ri_From, u" จาก "},
    {kxm_ri_FieldMatch, u"ฟิลด์ด้านบนจับคู่กับฟิลด์ “%s” จากกฎการสร้างแถว"},
    {kxm_ri_ValuesFromRange, u"ค่าตั้งแต่ %s ถึง %s โดยมีขั้น %s จับคู่กับฟิลด์ “%s” จากกฎการสร้างแถว"},
    {kxm_ri_Cell, u"เซลล์ตาราง"},
    {kxm_ri_NoDataQueryCheck, u"หมายเหตุ: ตารางด้านบนไม่ได้ตรวจสอบความถูกต้องของคิวรีข้อมูล"},
    {kxm_ri_EmptyReport, u"แม่แบบยังไม่มีคิวรีข้อมูล"},
    {kxm_ri_EmptyResults, u"ตัวแก้ไขนี้ใช้แสดงรายงานที่สร้างขึ้น เนื้อหาจะถูกเติมโดยอัตโนมัติเมื่อคุณคลิก “สร้างรายงาน” คุณสามารถแก้ไขรายงานที่สร้างขึ้นก่อนบันทึกหรือส่งออกได้"},
};

// The unnamed namespace gives this function internal linkage. The other language sources define a
// Table() of their own inside zk, and with external linkage these would be several definitions of
// one function. As it stands, a call here can reach the Thai object only.
TKXAMessages& Table() {
  // Constructed by the first call, whichever function makes it, and kept until static objects are
  // destroyed at program end. Its address is therefore fixed, which matters because both the
  // getter and the registration hand that address out. An ordinary local would leave them pointing
  // at an object that is gone.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Returns the same non-null address on each call, even before start-up, when the call merely
// constructs the table. A non-null result is thus no sign that the texts are in place. The pointer
// refers to a static object, so the caller must not delete it.
PKXAMessages Fmxkxalutf8_thai_Messages() { return &Table(); }

// Fills first and registers second, so that code finding the table by its registered name does not
// meet one that still lacks its texts. No lock is taken here, so the call belongs where no other
// thread reads the table.
void Fmxkxalutf8_thai_Initialize() {
  // Entries are matched by constant, and a constant missing from OwnTexts keeps its English text:
  // kxm_ri_OQ and kxm_ri_CQ, which the Ukrainian list sets, are two of these. A translation must
  // keep the number, kind and order of the placeholders. In kxm_err_ExprParser two %s come before
  // one %d, so with A, B and 7 it reads "A ใน “B” ที่ตำแหน่ง 7"; moving %d forward would pair it
  // with a string. The source must be compiled as UTF-8, or the Thai literals become other
  // characters.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Hands over the address of the static table, which has to stay valid for as long as the
  // registration is used. The name is the English word, not Thai script, so a lookup by name has
  // to use this spelling.
  KXA_RegisterLanguage(u"Thai", &Table());
}

// Takes away the strings but not the table object, so pointers obtained earlier still point at an
// existing table whose texts can no longer be relied on. Call it before static objects are
// destroyed, since it works on one of them.
void Fmxkxalutf8_thai_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
