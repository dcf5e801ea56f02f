/*
 * Reads extended attributes, asking again when a size changes under it, and works out mode bits
 * from ACLs in their binary form. ParseAcl is the one decoder. ModeWithoutAcl and
 * ModeUnderDefaultAcl both start from its classes, but on bytes it rejects the first returns the
 * mode unchanged and the second returns nothing.
 */
#include "platform/file_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Rozideve::Platform {

namespace {

// The kernel's stored form of an ACL: a version, then entries of a tag, the
// permission bits and a user or group id, all little-endian.
constexpr uint32_t kAclVersion = 2;
constexpr size_t kAclHeaderBytes = 4;
// Two bytes of tag, two of permissions and four of id; the id is not read here.
constexpr size_t kAclEntryBytes = 8;
// Each tag is a single bit, which lets ParseAcl gather the tags it has met in one number.
enum AclTag : uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
};

uint32_t LittleEndian(const std::string& bytes, size_t at, size_t width)
{
    uint32_t value = 0;
    // Goes from the highest byte down, so 02 00 00 00 gives 2. Bounds are not checked: the caller
    // makes sure that at + width lies within the string.
    for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The whole of a value whose size may change between the calls that ask
// for its size and for it: asked again until it fits.
template <typename Call>
std::optional<std::string> ReadGrowing(Call call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return std::nullopt;
        // An empty value is a success, distinct from the nullopt of a failure.
        if (size == 0) return std::string();
        std::string buffer(static_cast<size_t>(size), '\0');
        const ssize_t read = call(buffer.data(), buffer.size());
        if (read >= 0) {
            // The value may have shrunk since its size was asked, so the unused end of the buffer
            // is cut off.
            buffer.resize(static_cast<size_t>(read));
            return buffer;
        }
        // ERANGE says that the value outgrew the buffer, which is worth another round; other
        // errors are final.
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadAttribute(const std::string& path, const char* name)
{
    return ReadGrowing([&](char* into, size_t size) { return getxattr(path.c_str(), name, into, size); });
}

std::vector<ExtendedAttribute> ReadAttributes(const std::string& path)
{
    std::vector<ExtendedAttribute> attributes;
    const auto names =
        ReadGrowing([&](char* into, size_t size) { return listxattr(path.c_str(), into, size); });
    if (!names) return attributes;
    for (size_t at = 0; at < names->size();) {
        // The names lie end to end, each closed by a zero byte: in "user.a\0user.b\0" the second
        // starts at 7.
        const std::string name(names->c_str() + at);
        at += name.size() + 1;
        if (name.empty()) continue;
        // Listed but not readable (a trusted.* one without the privilege,
        // or removed meanwhile): there is nothing to keep.
        if (auto value = ReadAttribute(path, name.c_str())) attributes.push_back({name, std::move(*value)});
    }
    return attributes;
}

std::optional<AclClasses> ParseAcl(const std::string& acl)
{
    // The size is tested before the version is read, as LittleEndian needs those four bytes. An
    // ACL of three entries has 4 + 3 * 8 = 28 bytes.
    if (acl.size() < kAclHeaderBytes || (acl.size() - kAclHeaderBytes) % kAclEntryBytes != 0 ||
        LittleEndian(acl, 0, 4) != kAclVersion)
        return std::nullopt;
    AclClasses classes;
    unsigned seen = 0;
    for (size_t at = kAclHeaderBytes; at < acl.size(); at += kAclEntryBytes) {
        const auto tag = static_cast<uint16_t>(LittleEndian(acl, at, 2));
        const unsigned permissions = LittleEndian(acl, at + 2, 2) & 7;
        switch (tag) {
            case kUserObj:
                classes.owner = permissions;
                break;
            case kGroupObj:
                classes.owningGroup = permissions;
                break;
            case kMask:
                classes.mask = permissions;
                classes.hasMask = true;
                break;
            case kOther:
                classes.other = permissions;
                break;
            // Entries for named users and groups belong to no class of the mode, so they are
            // accepted but not kept.
            case kUser:
            case kGroup:
                break;
            default:
                return std::nullopt;
        }
        seen |= tag;
    }
    // Owner, owning group and other must all be present; without one of them its class would pass
    // as 0.
    if ((seen & (kUserObj | kGroupObj | kOther)) != (kUserObj | kGroupObj | kOther)) return std::nullopt;
    if (!classes.hasMask) classes.mask = classes.owningGroup;
    return classes;
}

mode_t ModeWithoutAcl(const std::string& acl, mode_t mode)
{
    const auto classes = ParseAcl(acl);
    if (!classes) return mode;
    const unsigned group = classes->owningGroup & classes->mask;
    // Only the group bits change, and they can only shrink: mode 0664 with owning group 4 and mask
    // 6 gives 0644.
    return (mode & ~mode_t{0070}) | (static_cast<mode_t>(group & ((mode >> 3) & 7)) << 3);
}

std::optional<mode_t> ModeUnderDefaultAcl(const std::string& defaultAcl, mode_t requested)
{
    const auto classes = ParseAcl(defaultAcl);
    if (!classes) return std::nullopt;
    // With owner 7, mask 5 and other 0, a request of 0666 gives 0640. Bits above the nine
    // permission bits are dropped.
    return static_cast<mode_t>((classes->owner & (requested >> 6) & 7) << 6 |
                               (classes->mask & (requested >> 3) & 7) << 3 |
                               (classes->other & requested & 7));
}

}  // namespace Rozideve::Platform
