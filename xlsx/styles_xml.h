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
    Top = 4,            // at the top left of its cell, a number too: beside a Wrapped text
    Wrapped = 5,        // at the top, wrapped to its column's width
};

std::string StylesXml();

}  // namespace Rozideve
