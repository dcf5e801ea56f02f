#include "outputs/arlequin_file.h"
namespace Rozideve {
void WriteArlequin(const OutputTable&, TextOutput& out)
{
    out.Write("stub\n");
}
}  // namespace Rozideve
