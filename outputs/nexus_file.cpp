#include "outputs/nexus_file.h"
namespace Rozideve {
void WriteNexus(const OutputTable&, TextOutput& out)
{
    out.Write("stub\n");
}
}  // namespace Rozideve
