#pragma once

#include <QFont>

#include "timecode/display_form.h"

namespace kestrin {

// The type a display form asks for, or a monospaced face of the same size and letter spacing
// where that family is not installed (Monaco rarely is outside a Mac).
QFont displayFont(const DisplayForm& form);

}  // namespace kestrin
