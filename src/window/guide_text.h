#pragma once

#include <QString>

namespace kestrin {

// The guide shown in the guide sheet, as rich text.
QString guideText();

}  // namespace kestrin
