#pragma once

#include <string>
#include <typeinfo>

// The line that the mesher prints when an exception ends its run.

/// The readable name of a type, such as "std::runtime_error" or "Standard_DomainError".
std::string exceptionKindName(const std::type_info& type);

/// "The run was stopped: <text>" when the exception gave a text (blank text counts as none);
/// otherwise "The run was stopped by an exception <kind> that gave no reason.", or without the
/// kind when it is empty too.
std::string runStoppedMessage(const std::string& kind, const char* text);
