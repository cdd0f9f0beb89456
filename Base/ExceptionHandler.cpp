/*
 * Gives each exception kind its message, which the base keeps in _sErrMsg and what() hands out.
 * The derived constructors only choose or assemble that text, and ExceptionFiles also keeps the
 * file concerned. The kinds share the base's single classTypeId, which init() passes on together
 * with the class name, the parent name and create().
 */
#include "ExceptionHandler.h"

namespace Viraz {

TypeInfo ExceptionHandler::classTypeId = TypeInfo::sick_type();

// Also the message of kinds with a defaulted constructor, such as ValueError.
ExceptionHandler::ExceptionHandler() : _sErrMsg("Korvan Exception") {}
// The message must not be null, since std::string is built straight from it.
ExceptionHandler::ExceptionHandler(const char* message) : _sErrMsg(message) {}
ExceptionHandler::ExceptionHandler(const std::string& message) : _sErrMsg(message) {}

// The derived kinds do not override this, so an ExceptionFiles reports the base's id; tell kinds
// apart by their C++ type.
TypeInfo ExceptionHandler::getTypeId() const { return classTypeId; }
// The pointer lasts only as long as this exception object and its unmodified message.
const char* ExceptionHandler::what() const noexcept { return _sErrMsg.c_str(); }
void ExceptionHandler::ReportException() const {}

TypeInfo ExceptionHandler::getClassTypeId() { return classTypeId; }

void ExceptionHandler::init() {
  initSubclass(classTypeId, "Viraz::ExceptionHandler", "Viraz::RootClass", create);
}

void* ExceptionHandler::create() { return new ExceptionHandler(); }

ExceptionAbortion::ExceptionAbortion() : ExceptionHandler("Aborted operation") {}
ExceptionAbortion::ExceptionAbortion(const char* message) : ExceptionHandler(message) {}

ExceptionXMLParsing::ExceptionXMLParsing() : ExceptionHandler("XML parse exception") {}
ExceptionXMLParsing::ExceptionXMLParsing(const char* message) : ExceptionHandler(message) {}
ExceptionXMLParsing::ExceptionXMLParsing(const std::string& message)
    : ExceptionHandler(message) {}

ExceptionFiles::ExceptionFiles() : ExceptionHandler("-=*Error: Unknown file exeption!") {}

// Neither pointer may be null. "Cannot open" with "/tmp/a.dat" gives "Cannot open: /tmp/a.dat".
ExceptionFiles::ExceptionFiles(const char* message, const char* fileName)
    : ExceptionHandler(std::string(message) + ": " + std::string(fileName)), file(fileName) {}

ExceptionFiles::ExceptionFiles(const char* message, const DocumentInfo& f)
    : ExceptionHandler(std::string(message) + ": " + f.document_name()), file(f) {}

ExceptionMemoryIssue::ExceptionMemoryIssue() : ExceptionHandler("Error: No enough memory!") {}

// One message whichever base the caller reaches it through.
const char* ExceptionMemoryIssue::what() const noexcept { return ExceptionHandler::what(); }

ExceptionAccessConflict::ExceptionAccessConflict()
    : ExceptionHandler("-=*Error: Access confliction") {}

ExceptionAbnormalTermination::ExceptionAbnormalTermination()
    : ExceptionHandler("-=*Error: abnormal program end") {}

SystemExitException::SystemExitException() : ExceptionHandler("System exit") {}

}  // namespace Viraz
