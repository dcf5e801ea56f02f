#pragma once
// The part xl/styles.xml: the cell formats the table's sheets use, by their
// index (Style), each a font and an alignment.

#include <string>

namespace Rozideve {

enum class Style {
    Plain = 0,
    Header = 1,         // bold
    RotatedHeader = 2,  // bold, reading upwards, centred: a position's number
    Centred = 3,        // a number beside one-letter columns (the count)
};

std::string StylesXml();

}  // namespace Rozideve
