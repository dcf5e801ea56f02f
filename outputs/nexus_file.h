#pragma once
#include "outputs/output_table.h"
#include "outputs/text_output.h"
namespace Rozideve {
void WriteNexus(const OutputTable&, TextOutput&);
}
