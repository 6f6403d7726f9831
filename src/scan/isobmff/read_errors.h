#pragma once

#include <string>
#include <utility>

#include "report/error.h"

// How the reader's steps fail. Each returns Status (or Result): done, or the error that stopped
// the read, with a short description of what was found for the diagnostic log.
namespace kestrin::isobmff {

// The right kind of file, but damaged or inconsistent.
inline Error malformed(std::string detail) { return {ErrorKind::Malformed, std::move(detail)}; }

// Not a file these tables describe (another container, or samples in fragments): another reader
// has to take it.
inline Error otherFormat(std::string detail) { return {ErrorKind::WrongFormat, std::move(detail)}; }

}  // namespace kestrin::isobmff
