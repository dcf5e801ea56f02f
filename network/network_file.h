#pragma once
// A haplotype network written in the format asked for.

#include <string>

#include "network/haplotype_network.h"
#include "network/network_formats.h"
#include "outputs/text_output.h"

namespace Rozideve {

// The figures are not built yet: a run that asks for one is refused before
// it begins (NetworkFormatProblem), so they write nothing here.
void WriteNetworkFile(const HaplotypeNetwork& network, NetworkFormat format, TextOutput& out);

// Why a network cannot be written as `format`, or empty.
std::string NetworkFormatProblem(NetworkFormat format);

}  // namespace Rozideve
