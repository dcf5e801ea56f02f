/*
 * Joins the caller's program name to ROZIDEVE_VERSION.
 */
#include "platform/program_version.h"

namespace Rozideve::Platform {

std::string VersionLine(const std::string& program)
{
    // An empty name still leaves the leading space.
    return program + " " + ROZIDEVE_VERSION;
}

}  // namespace Rozideve::Platform
