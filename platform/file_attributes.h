#pragma once
// What a file carries besides its bytes and its mode bits: extended
// attributes, the access ACL among them (system.posix_acl_access, which the
// kernel keeps in step with the mode's group bits). A replaced file is given
// the ones of the file it replaces, so that the users an ACL lets in, or a
// note a user left on the file, stay as they were.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Rozideve::Platform {

inline constexpr char kAccessAcl[] = "system.posix_acl_access";
inline constexpr char kDefaultAcl[] = "system.posix_acl_default";

struct ExtendedAttribute {
    std::string name;
    std::string value;
};

// The attributes of the file at `path` (symbolic links followed) that we may
// read; none when the file system keeps none.
std::vector<ExtendedAttribute> ReadAttributes(const std::string& path);
// One attribute of `path`; nothing when it has none of that name.
std::optional<std::string> ReadAttribute(const std::string& path, const char* name);

// The permissions an ACL in the kernel's stored form gives to the classes the
// mode bits stand for (0 to 7 each); nothing when `acl` is not one.
struct AclClasses {
    unsigned owner = 0;
    unsigned owningGroup = 0;
    unsigned mask = 0;  // the owningGroup's when the ACL has no mask entry
    unsigned other = 0;
    bool hasMask = false;
};
std::optional<AclClasses> ParseAcl(const std::string& acl);

// The mode a file with the access ACL `acl` and the mode `mode` may have when
// the ACL itself cannot be kept: no class is given more than the ACL gave it,
// so the group bits are what the owning group could do, not the mask (which
// bounds the named users and groups as well). `mode` as it is when `acl` is
// not an ACL.
mode_t ModeWithoutAcl(const std::string& acl, mode_t mode);

// The mode open(2) gives a file it creates with `requested` in a folder whose
// default ACL is `defaultAcl`: the umask plays no part there, the ACL's
// owner, mask (or owning group) and other entries bound the requested bits.
// Nothing when `defaultAcl` is not an ACL.
std::optional<mode_t> ModeUnderDefaultAcl(const std::string& defaultAcl, mode_t requested);

}  // namespace Rozideve::Platform
